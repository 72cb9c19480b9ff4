// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace velmora {

// The content of "velmora.ini": three lines, each one decimal number ended by CR LF: the entry
// text's font size in points (0 to 255), the window's outer width and its outer height in twips.

// What a settings file gives, in the order it is applied. A value is absent when reading failed
// at or before it; height is present only when width is.
struct SettingsValues {
    std::optional<std::uint8_t> fontSize;
    std::optional<float> outerWidth;
    std::optional<float> outerHeight;
};

// A settings file is three short lines. Only this much of a file is ever read or looked at, so a
// stray huge file in the working directory costs neither memory nor time at startup.
inline constexpr qsizetype kSettingsReadLimit = 64 * 1024;

// Reads settings file content. Total: any bytes give a result, never an exception.
//
// Fields are read one after the other: blanks (spaces, tabs) before a field are skipped; a field
// ends at a blank, a comma or a line break (CR LF, CR or LF); after it, blanks are skipped and one
// comma or one line break is taken. A field is a number only when it is entirely an optional sign,
// digits and an optional decimal point with digits (".5" and "5." included; no exponent, no hex).
// An empty field, a field that is not a number and a font size that does not round (halves to
// even) into 0 to 255 are all failures. Width and height are both read before either becomes a
// number, so content that ends before the height gives neither; a height that is not a number
// leaves the width. A size too large for single precision reads as infinity, with its sign.
SettingsValues parseSettings(QByteArrayView content);

// Writes settings file content: a blank before each number where a minus sign would stand,
// shortest round-trip decimal form without exponent, CR LF after each line. A size that is not a
// finite number is written as the window's minimum size instead.
QByteArray formatSettings(std::uint8_t fontSize, float outerWidth, float outerHeight);

}  // namespace velmora
