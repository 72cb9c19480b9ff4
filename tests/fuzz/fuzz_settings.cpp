// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file as it may be found: empty, binary, hand-edited, or written by another build.
//
// Input: the file's content. Its first 9 bytes also give a font size and two sizes that are
// written and read back.

#include <QByteArray>
#include <clocale>
#include <cmath>

#include "fuzz_support.h"
#include "settings/settings_format.h"

using namespace velmora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The program's QCoreApplication adopts the user's locale; so does this.
    std::setlocale(LC_ALL, "");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // Any content gives values in order, each a number when present.
    const SettingsValues read = parseSettings(content);
    if (read.outerWidth) {
        VELMORA_FUZZ_CHECK(read.fontSize.has_value());
        VELMORA_FUZZ_CHECK(!std::isnan(*read.outerWidth));
    }
    if (read.outerHeight) {
        VELMORA_FUZZ_CHECK(read.outerWidth.has_value());
        VELMORA_FUZZ_CHECK(!std::isnan(*read.outerHeight));
    }

    // What the program writes, it reads back as the same values.
    fuzz::InputBytes input(data, size);
    const auto fontSize = input.take<std::uint8_t>();
    const auto width = input.take<float>();
    const auto height = input.take<float>();
    const QByteArray written = formatSettings(fontSize, width, height);
    VELMORA_FUZZ_CHECK(written.endsWith("\r\n"));
    VELMORA_FUZZ_CHECK(written.count("\r\n") == 3);
    VELMORA_FUZZ_CHECK(!written.contains('e') && !written.contains('E'));
    const SettingsValues back = parseSettings(written);
    VELMORA_FUZZ_CHECK(back.fontSize == fontSize);
    VELMORA_FUZZ_CHECK(back.outerWidth.has_value() && back.outerHeight.has_value());
    // Exactly, down to the sign of a zero.
    if (std::isfinite(width))
        VELMORA_FUZZ_CHECK(*back.outerWidth == width &&
                           std::signbit(*back.outerWidth) == std::signbit(width));
    if (std::isfinite(height))
        VELMORA_FUZZ_CHECK(*back.outerHeight == height &&
                           std::signbit(*back.outerHeight) == std::signbit(height));
    VELMORA_FUZZ_CHECK(std::isfinite(*back.outerWidth) && std::isfinite(*back.outerHeight));
    return 0;
}
