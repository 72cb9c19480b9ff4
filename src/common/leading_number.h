// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace velmora {

// The leading number of a text: blanks, tabs and line feeds anywhere in the text are ignored;
// then an optional sign, digits and an optional decimal point with further digits are read, and
// reading stops at the first other character. A text with no digits there gives 0. Exponents and
// hexadecimal or octal prefixes are deliberately not numbers here: "1e3" reads as 1, "&H10" as 0.
double leadingNumber(QStringView text);

// A full-width digit, U+FF10 to U+FF19, as a Japanese input method types it.
bool isFullWidthDigit(QChar c);

// The text with its full-width digits and full-width full stops (U+FF0E) as their ASCII
// forms, so that a number pasted from Japanese text reads as the number it shows.
QString withHalfWidthDigits(QStringView text);

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4), and
// saturates at the limits of a signed 32-bit number; NaN gives 0.
std::int32_t roundHalfEvenToInt32(double value);

// The decimal digits of a number, without sign and without blanks: -5 gives "5".
QString digitsOf(std::int64_t value);

// The leading number of a text read as a password: rounded to a whole number and without its
// sign, so that "-5" is the password 5. The prompt writes only the digits back into the password
// box, so a signed value would open a different door than the one the entry was saved behind.
std::int32_t passwordNumber(QStringView text);

}  // namespace velmora
