// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

namespace velmora {

// Qt's layout wraps a line at a word boundary where it finds one and anywhere else only where it
// finds none; looking for one means reading all the rest of a run without a place to break, at
// every wrapped line, which is quadratic in the run's length. A run this long is no word: text
// that holds one is wrapped anywhere instead, and stays fast for any line length.
inline constexpr qsizetype kLongestWrappedWord = 1000;

// True when a line of the text holds a run of at least `length` characters without a place where
// it may break (a blank, a hyphen, between Japanese characters...), as QTextBoundaryFinder finds
// the places in that line; a run counts the line end that closes it. The finder is slow and takes
// memory in proportion to what it reads, so a linear pass first marks the places that are breaks
// beyond doubt; the finder reads only the stretches between two of them that are long enough to
// hold such a run, which ordinary text never has.
bool hasUnbreakableRun(QStringView text, qsizetype length = kLongestWrappedWord);

// Whether a line may break between line[at - 1] and line[at] whatever else the line holds: a
// blank between two ASCII letters, two ideographs or kana. False says nothing; the finder decides.
// 0 < at < line.size().
bool certainlyBreaksBefore(QStringView line, qsizetype at);

}  // namespace velmora
