// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace velmora {

// Text typed, pasted or dropped into the entry box, made into what the entry file will hold.
struct FilteredInput {
    QString text;     // what the box may hold
    QString refused;  // characters taken out, each once, in order of first occurrence
};

// Takes out the characters that the Japanese code page cannot hold, and replaces those that it
// holds only approximately (WAVE DASH U+301C, MINUS SIGN U+2212, ...) by what the file gives
// back, so that the box never shows anything other than what a save and a load return. The
// box's own line breaks (U+2029, "\n") stay as they are; U+2028 becomes U+2029, since in the box
// it stands for an LF inside a line, which only a loaded entry brings. Kept-byte marks have no
// CP932 form either, so they are refused like any such character.
FilteredInput filterForCp932(QStringView text);

// The length in UTF-16 units of the character at i: 2 for a surrogate pair, 1 otherwise.
qsizetype characterLength(QStringView text, qsizetype i);

// "「X」(U+XXXX)" for each character, so that invisible ones can be named too.
QString describeCharacters(QStringView characters);

}  // namespace velmora
