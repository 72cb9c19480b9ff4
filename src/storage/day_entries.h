// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/diary_controls.h"
#include "common/diary_platform.h"
#include "common/diary_state.h"
#include "storage/day_files.h"
#include "storage/entry_codec.h"

#include <cstdint>
#include <optional>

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

    // The shown day's file as against what the window last loaded or saved there.
    enum class DiskChange {
        None,        // as loaded (or changed back to the same bytes)
        Reloaded,    // the box was unchanged, and now shows the new entry
        Removed,     // the box was unchanged, and is now empty, as for a day without an entry
        NotOpened,   // the box was unchanged, but the new file does not open with the password
                     // in the box: the box keeps what it shows, and the file is not written over
        BoxChanged,  // the box holds changes: the next save keeps both versions
    };
    // Follows a change that another program (a synchroniser) made to the shown day's file, as a
    // load would, but without a dialog: it never asks for a password and never ends the
    // program. The user is told of a change the box cannot follow, once. While an input method
    // composes text in the box, the box counts as changed.
    DiskChange followDisk(bool composing);

private:
    // What the shown day's file held when it was loaded or last saved, and what the box held
    // then: a save writes over only what the window loaded.
    struct Loaded {
        QString entryPath;  // DATA_FILE it belongs to; empty before the first load
        DayFiles::Stamp stamp;
        QByteArray contentHash;  // of the file's bytes; empty when there was no file
        QByteArray textHash;     // of the box's text
        // Text1's change count when the box held that text, and whether the text was empty;
        // no count when it is not known.
        std::optional<quint64> boxChanges;
        bool boxEmpty = true;
        std::int32_t passNo = 0;
        // The file on disk came from elsewhere and was not shown: a changed box never replaces it.
        bool foreign = false;
    };
    // Whether the day file now holds something else than what was loaded.
    bool changedOnDisk();
    void rememberFile(DayFiles::Stamp stamp, QByteArrayView content);
    void rememberBox(const QString& text, std::optional<quint64> changes = std::nullopt);
    void rememberBox(const QByteArray& textHash, bool empty, quint64 changes);
    bool boxUnchanged(const QString& text) const;
    // The box holds the nonempty text it held when last remembered, under the same password:
    // told by its change count alone.
    bool untouchedSinceRemembered(quint64 changes) const;
    // Shows an entry read from the day's file, and remembers it as what the box holds.
    void showEntry(JoinedRecord record);
    // The day file's content for the box's text under PASS_NO; fails, naming the characters,
    // when the text holds what the file cannot.
    Result<QByteArray> contentOf(QString text);
    void tellUnencodable(const QString& characters);
    // Both versions kept: the content of the box beside the day file under a conflict name.
    bool keepBoth(const QByteArray& content, const QByteArray& textHash, quint64 boxChanges);
    QString shownDayLabel() const;
    void tellOnce(const QString& text);

    // A file that exists but is not read: named to the user, and kept from every later save.
    LoadOutcome unreadable(const DayFiles::ReadResult& file);

    DiaryState& state_;
    DiaryControls& controls_;
    DiaryPlatform& platform_;
    DayFiles& files_;
    Loaded loaded_;
    std::optional<DayFiles::Stamp> told_;  // the change last told of, so that it is told once
};

}  // namespace velmora
