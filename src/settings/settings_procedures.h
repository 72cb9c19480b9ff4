// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "common/diary_controls.h"
#include "common/diary_platform.h"
#include "common/diary_state.h"

namespace velmora {

// Keeps the entry text's font size and the window's size in "velmora.ini" in the working
// directory from one run to the next.
class SettingsProcedures final {
public:
    SettingsProcedures(DiaryState& state, DiaryControls& controls, DiaryPlatform& platform,
                       QString workingDirectory);
    Q_DISABLE_COPY_MOVE(SettingsProcedures)

    // Reads the settings file and applies what it can: FONT_SIZE, Text3, Text1's font size, then
    // the window's outer width and height. A failing line ends the reading silently; what was
    // applied before it stays applied. Only a FIFO, a device or a socket in the file's place is
    // reported, and it is then left alone by SAVE_INI.
    void LOAD_INI();

    // Writes FONT_SIZE and the window's current outer size, replacing the file atomically.
    // Returns false, after telling the user, when the file could not be written.
    bool SAVE_INI();

    // Removes the hidden temporary file that an interrupted SAVE_INI left beside the settings
    // file, if there is one.
    void removeInterruptedSave() const;

private:
    DiaryState& state_;
    DiaryControls& controls_;
    DiaryPlatform& platform_;
    QString path_;
    // A FIFO, a device or a socket takes the settings file's name: never replaced.
    bool keepFile_ = false;
};

}  // namespace velmora
