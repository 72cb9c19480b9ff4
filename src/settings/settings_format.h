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

// Reads settings file content. Total: any bytes give a result, never an exception.
SettingsValues parseSettings(QByteArrayView content);

// Writes settings file content: a blank before each number, shortest decimal form without
// exponent, CR LF after each line.
QByteArray formatSettings(std::uint8_t fontSize, float outerWidth, float outerHeight);

}  // namespace velmora
