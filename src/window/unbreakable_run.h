// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

namespace velmora {

// Qt's layout wraps a line at a word boundary where it finds one and anywhere else only where it
// finds none; looking for one means reading all the rest of a run without a place to break, at
// every wrapped line, which is quadratic in the run's length. A run this long is no word: text
// that holds one is wrapped anywhere instead, and stays fast for any line length.
inline constexpr qsizetype kLongestWrappedWord = 1000;

// True when the text holds a run of at least `length` characters without a place where a line
// may break (a blank, a hyphen, between Japanese characters...).
bool hasUnbreakableRun(QStringView text, qsizetype length = kLongestWrappedWord);

}  // namespace velmora
