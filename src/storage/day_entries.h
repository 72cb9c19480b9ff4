// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/diary_controls.h"
#include "common/diary_platform.h"
#include "common/diary_state.h"
#include "storage/day_files.h"

namespace velmora {

// Moves the selected day's entry between the window and its entry file.
class DayEntries final {
public:
    DayEntries(DiaryState& state, DiaryControls& controls, DiaryPlatform& platform,
               DayFiles& files);
    Q_DISABLE_COPY_MOVE(DayEntries)

    // Sets DATA_FILE and the date label from the calendar's selected date.
    void DATE_TO_FILE();

    // The entry file of a day, as DATE_TO_FILE names it: "DATA\yymmdd.dia".
    static QString entryFileOf(QDate day);

    // Saves the entry on screen under DATA_FILE, or deletes the day's file when the entry is
    // empty. Returns false when nothing was saved or deleted; the user has then been told why,
    // and the entry must stay on screen.
    bool DATA_SAVE();

    enum class LoadOutcome {
        NoFile,      // the day has no entry
        Shown,       // the entry is in the text box
        Unreadable,  // the file exists but could not be read; the user has been told
        Damaged,     // the file holds what no entry file holds and fails the password test;
                     // the user has been told
        Ended,       // wrong password: the message was shown and the program was ended
    };
    // Shows the entry of DATA_FILE, asking for the password when the password box is empty and
    // the file can be read.
    LoadOutcome DATA_LOAD();

private:
    // A file that exists but is not read: named to the user, and kept from every later save.
    LoadOutcome unreadable(const DayFiles::ReadResult& file);

    DiaryState& state_;
    DiaryControls& controls_;
    DiaryPlatform& platform_;
    DayFiles& files_;
};

}  // namespace velmora
