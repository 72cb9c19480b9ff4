// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <array>
#include <cstdint>

namespace velmora {

using ByteTable = std::array<std::uint8_t, 256>;

// The diary's state, owned by the window for the whole run and shared by the procedures that
// load and save entries and settings.
struct DiaryState {
    // The byte substitution of the entry cipher; filled by setUpTables() at startup.
    ByteTable ENC_TABLE{};
    ByteTable DEC_TABLE{};

    // The selected day's entry file, "DATA\yymmdd.dia", relative to the working directory.
    QString DATA_FILE;

    // The password; 0 when none is given.
    std::int32_t PASS_NO = 0;

    // The entry text's font size in points.
    std::uint8_t FONT_SIZE = 9;

    // Entry files (as DATA_FILE names them) that exist but could not be read in this run, or were
    // found damaged. They are never overwritten or deleted in this run: the empty box says
    // nothing of what they hold.
    QSet<QString> unreadableFiles;
};

}  // namespace velmora
