// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/day_entries.h"

#include <QDateTime>
#include <QHashFunctions>
#include <cstring>
#include <utility>

#include "common/atomic_file.h"
#include "common/file_system.h"
#include "common/leading_number.h"
#include "common/line_breaks.h"
#include "storage/day_entry_texts.h"
#include "storage/day_keys.h"
#include "storage/entry_codec.h"

namespace velmora {

namespace {
// A fingerprint that tells whether a day's bytes or text changed: two independent 64-bit hashes
// of them. Nothing here is secret or made to collide, and every change of day takes two of them
// over an entry that may be megabytes: a cryptographic hash took a quarter of a day change.
QByteArray hashOf(QByteArrayView bytes) {
    const std::size_t halves[2] = {qHash(bytes, std::size_t(0x9E3779B97F4A7C15ULL)),
                                   qHash(bytes, std::size_t(0xC2B2AE3D27D4EB4FULL))};
    QByteArray fingerprint(sizeof halves, Qt::Uninitialized);
    std::memcpy(fingerprint.data(), halves, sizeof halves);
    return fingerprint;
}
QByteArray hashOfText(const QString& text) {
    return hashOf(QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
}
}  // namespace

QString DayEntries::entryFileOf(QDate day) { return day_keys::entryPathOf(day); }

DayEntries::DayEntries(DiaryState& state, DiaryControls& controls, DiaryPlatform& platform,
                       DayFiles& files)
    : state_(state), controls_(controls), platform_(platform), files_(files) {}

void DayEntries::DATE_TO_FILE() {
    const QDate day = controls_.MonthView1_Value();
    state_.DATA_FILE = day_keys::entryPathOf(day);
    // The label names the year the two digits of the file's name stand for.
    controls_.Label6_setCaption(day_keys::labelOf(day_keys::withinRange(day)));
}

bool DayEntries::DATA_SAVE() {
    // Taken as the text is: whatever comes in during the save's event pump is a change after it.
    const quint64 boxChanges = controls_.Text1_changes();
    const bool unreadable = state_.unreadableFiles.contains(state_.DATA_FILE);

    // A save writes over only what this window loaded: a synchroniser may have brought in
    // another computer's version of the day meanwhile.
    const bool guarded = !unreadable && loaded_.entryPath == state_.DATA_FILE;
    // Nothing typed since the load or the last save: what the file holds stays, and the box
    // need not even be read, which for a long entry is a good part of a day change.
    if (guarded && untouchedSinceRemembered(boxChanges)) return true;
    QString text = controls_.Text1_text();
    bool deletedElsewhere = false;
    if (guarded) {
        // Nothing typed: whatever the file holds now stays, byte for byte. Only a day shown
        // empty from a file that still holds that empty entry loses its file, as every empty
        // entry does.
        const bool unchanged = boxUnchanged(text);
        const bool changedElsewhere = loaded_.foreign || changedOnDisk();
        if (unchanged && (!text.isEmpty() || changedElsewhere)) return true;
        if (changedElsewhere) {
            if (files_.stamp(state_.DATA_FILE).present) {
                if (!text.isEmpty()) {
                    const QByteArray textHash = hashOfText(text);
                    const auto content = contentOf(std::move(text));
                    if (!content) {
                        tellUnencodable(content.error());
                        return false;
                    }
                    return keepBoth(*content, textHash, boxChanges);
                }
                // Emptied here, changed elsewhere: the other version is the only text; it stays.
                platform_.notice(texts::kEmptiedButChangedElsewhere.arg(
                                     shownDayLabel(), files_.displayPath(state_.DATA_FILE)),
                                 texts::kChangedElsewhereTitle);
                rememberBox(text, boxChanges);
                loaded_.foreign = true;
                return true;
            }
            // Emptied elsewhere and here: nothing to do. Emptied elsewhere and written here: the
            // text typed here is the only one, and becomes the day's file again.
            if (text.isEmpty()) {
                rememberFile({}, {});
                rememberBox(text, boxChanges);
                return true;
            }
            deletedElsewhere = true;
        }
    }

    if (text.isEmpty()) {
        // An empty entry never leaves a file behind; but an unreadable file was never shown,
        // so the empty box says nothing about it.
        if (unreadable) return true;
        if (const auto removed = files_.remove(state_.DATA_FILE); !removed) {
            platform_.messageBox(
                texts::kDeleteFailed.arg(files_.displayPath(state_.DATA_FILE), removed.error()),
                texts::kSaveErrorTitle);
            return false;
        }
        rememberFile({}, {});
        rememberBox(text, boxChanges);
        return true;
    }
    if (unreadable) {
        platform_.messageBox(
            texts::kUnreadableNotOverwritten.arg(files_.displayPath(state_.DATA_FILE)),
            texts::kSaveErrorTitle);
        return false;
    }

    controls_.Label5_setCaption(texts::kSaving);
    platform_.pumpEvents();

    const QByteArray textHash = hashOfText(text);
    // A long entry's text is not needed beside its record and content.
    const auto encoded = contentOf(std::move(text));
    if (!encoded) {
        controls_.Label5_setCaption(QString());
        tellUnencodable(encoded.error());
        return false;
    }
    const QByteArray& content = *encoded;
    std::optional<DayFiles::Stamp> writtenStamp;
    // Asked once the new content is on disk, just before it is renamed into place: the file is
    // still the one loaded (or still missing, where it was deleted elsewhere).
    const auto stillAsLoaded = [&](const QByteArray& temporary) {
        const bool unchanged =
            deletedElsewhere ? !files_.stamp(state_.DATA_FILE).present : !changedOnDisk();
        if (unchanged) writtenStamp = DayFiles::stampOfPath(temporary);
        return unchanged;
    };
    const auto written =
        files_.writeIf(state_.DATA_FILE, content, guarded ? MayReplace(stillAsLoaded) : nullptr);
    controls_.Label5_setCaption(QString());
    if (!written && written.error().refused) return keepBoth(content, textHash, boxChanges);
    if (written) {
        rememberFile(writtenStamp.value_or(files_.stamp(state_.DATA_FILE)), content);
        rememberBox(textHash, false, boxChanges);
        loaded_.entryPath = state_.DATA_FILE;
        if (deletedElsewhere)
            platform_.notice(texts::kSavedOverDeletion.arg(shownDayLabel(),
                                                           files_.displayPath(state_.DATA_FILE)),
                             texts::kChangedElsewhereTitle);
    }
    if (!written) {
        platform_.messageBox(
            texts::kSaveFailed.arg(files_.displayPath(state_.DATA_FILE), written.error().reason),
            texts::kSaveErrorTitle);
        return false;
    }
    return true;
}

DayEntries::LoadOutcome DayEntries::unreadable(const DayFiles::ReadResult& file) {
    if (file.status == DayFiles::ReadStatus::Missing) return LoadOutcome::NoFile;  // gone meanwhile
    state_.unreadableFiles.insert(state_.DATA_FILE);
    platform_.messageBox(texts::kReadFailed.arg(files_.displayPath(state_.DATA_FILE), file.error),
                         texts::kLoadErrorTitle);
    return LoadOutcome::Unreadable;
}

DayEntries::LoadOutcome DayEntries::DATA_LOAD() {
    controls_.Label4_setCaption(QStringLiteral("1"));
    // Taken before the file is read: should it be replaced in between, the save compares the
    // bytes, which are those read.
    loaded_ = Loaded();
    loaded_.entryPath = state_.DATA_FILE;
    loaded_.stamp = files_.stamp(state_.DATA_FILE);
    told_.reset();
    rememberBox(QString());
    if (!loaded_.stamp.present) return LoadOutcome::NoFile;  // as the stamp just found
    // No password is asked for a file that cannot be read: a FIFO, a device, a folder. The file
    // is opened once, for the checks and the read.
    const auto opened = files_.open(state_.DATA_FILE);
    if (opened->checked().status != DayFiles::ReadStatus::Read)
        return unreadable(opened->checked());

    if (controls_.Text2_text().isEmpty()) {
        const QString answer =
            platform_.textPrompt(texts::kPasswordPrompt, texts::kPasswordPromptTitle);
        state_.PASS_NO = passwordNumber(QStringView(answer).left(8));
        if (state_.PASS_NO != 0) controls_.Text2_setText(digitsOf(state_.PASS_NO));
    }

    controls_.Label5_setCaption(texts::kLoading);
    platform_.pumpEvents();

    DayFiles::ReadResult file = opened->read();
    if (file.status != DayFiles::ReadStatus::Read) {
        controls_.Label5_setCaption(QString());
        return unreadable(file);
    }
    // Only an entry that fails the password test is asked whether it is an entry file at all.
    const bool foreign = !opensWithPasswordField(file.content, state_.PASS_NO, state_.DEC_TABLE) &&
                         !holdsOnlyEntryFileCharacters(file.content);
    rememberFile(loaded_.stamp, file.content);
    // A long entry passes through several buffers on its way to the box: the file content (twice
    // the entry's size), its bytes, its text. Each goes as soon as the next is made.
    QByteArray plainBytes =
        decipher(std::exchange(file.content, {}), state_.PASS_NO, state_.DEC_TABLE);
    JoinedRecord record = readPlainRecord(std::exchange(plainBytes, {}));
    controls_.Label5_setCaption(QString());

    if (!passwordTest(record.text, state_.PASS_NO)) {
        if (foreign) {
            // Not a wrong password but a damaged or foreign file: named, and kept as it is, so
            // that the rest of the diary stays open.
            state_.unreadableFiles.insert(state_.DATA_FILE);
            platform_.messageBox(texts::kDamaged.arg(files_.displayPath(state_.DATA_FILE)),
                                 texts::kLoadErrorTitle);
            return LoadOutcome::Damaged;
        }
        platform_.messageBox(texts::kWrongPassword, texts::kWrongPasswordTitle);
        platform_.endProgram();
        return LoadOutcome::Ended;
    }
    showEntry(std::move(record));
    return LoadOutcome::Shown;
}

void DayEntries::showEntry(JoinedRecord record) {
    const int lineCount = record.lineCount;
    QString text = entryTextOf(std::move(record));
    // Read back only where the box gives the text back otherwise than it was given. What it will
    // be compared with is taken first, so that the box gets the only copy of a long entry.
    const bool asGiven = comesBackAsGiven(text);
    const QByteArray givenHash = asGiven ? hashOfText(text) : QByteArray();
    const bool empty = text.isEmpty();
    controls_.Text1_setText(std::move(text));
    controls_.Label4_setCaption(QString::number(lineCount));
    if (asGiven)
        rememberBox(givenHash, empty, controls_.Text1_changes());
    else
        rememberBox(controls_.Text1_text(), controls_.Text1_changes());
}

// ---- The day's file as another program leaves it ----

void DayEntries::rememberFile(DayFiles::Stamp stamp, QByteArrayView content) {
    loaded_.stamp = stamp;
    loaded_.contentHash = stamp.present ? hashOf(content) : QByteArray();
    loaded_.foreign = false;
}

void DayEntries::rememberBox(const QString& text, std::optional<quint64> changes) {
    loaded_.textHash = hashOfText(text);
    loaded_.boxEmpty = text.isEmpty();
    loaded_.boxChanges = changes;
    loaded_.passNo = state_.PASS_NO;
}

void DayEntries::rememberBox(const QByteArray& textHash, bool empty, quint64 changes) {
    loaded_.textHash = textHash;
    loaded_.boxEmpty = empty;
    loaded_.boxChanges = changes;
    loaded_.passNo = state_.PASS_NO;
}

bool DayEntries::untouchedSinceRemembered(quint64 changes) const {
    return loaded_.entryPath == state_.DATA_FILE && loaded_.boxChanges == changes &&
           !loaded_.boxEmpty && state_.PASS_NO == loaded_.passNo;
}

bool DayEntries::boxUnchanged(const QString& text) const {
    // An empty box is saved as no file, under any password.
    return loaded_.entryPath == state_.DATA_FILE &&
           (state_.PASS_NO == loaded_.passNo || text.isEmpty()) &&
           hashOfText(text) == loaded_.textHash;
}

bool DayEntries::changedOnDisk() {
    const DayFiles::Stamp now = files_.stamp(state_.DATA_FILE);
    if (now == loaded_.stamp) return false;
    if (now.present != loaded_.stamp.present) return true;
    if (!now.present) return false;
    // Replaced, or touched: the bytes tell. A file rewritten with the same bytes is no change.
    const DayFiles::ReadResult file = files_.read(state_.DATA_FILE);
    if (file.status != DayFiles::ReadStatus::Read || hashOf(file.content) != loaded_.contentHash)
        return true;
    loaded_.stamp = now;
    return false;
}

QString DayEntries::shownDayLabel() const {
    const QString name = state_.DATA_FILE.mid(state_.DATA_FILE.lastIndexOf(u'\\') + 1);
    return day_keys::labelOf(day_keys::dateOfFileName(name));
}

void DayEntries::tellOnce(const QString& text) {
    const DayFiles::Stamp now = files_.stamp(state_.DATA_FILE);
    if (told_ == now) return;
    told_ = now;
    platform_.notice(text, texts::kChangedElsewhereTitle);
}

Result<QByteArray> DayEntries::contentOf(QString text) {
    const auto record = plainRecord(state_.PASS_NO, text);
    text = QString();
    if (!record) return record;
    return encipher(*record, state_.PASS_NO, state_.ENC_TABLE);
}

void DayEntries::tellUnencodable(const QString& characters) {
    platform_.messageBox(texts::kUnencodable.arg(characters, files_.displayPath(state_.DATA_FILE)),
                         texts::kSaveErrorTitle);
}

bool DayEntries::keepBoth(const QByteArray& content, const QByteArray& textHash,
                          quint64 boxChanges) {
    const QString name = state_.DATA_FILE.mid(state_.DATA_FILE.lastIndexOf(u'\\') + 1);
    const QDate day = day_keys::dateOfFileName(name);
    // Beside the file the day's name resolves to, named exactly, never in another case.
    const QString dayPath = files_.resolve(state_.DATA_FILE);
    const QString folder = dayPath.left(dayPath.lastIndexOf(u'/'));
    const QString mark = day_keys::thisComputersMark();
    const QDateTime now = QDateTime::currentDateTime();
    QString copy, error;
    // A name of its own: a copy made in the same second on this computer takes the next second.
    for (int second = 0; second < 60 && copy.isEmpty(); ++second) {
        const QString path =
            folder + u'/' + day_keys::conflictCopyNameOf(day, now.addSecs(second), mark);
        const auto written = writeFileAtomically(
            path, content, 0600, [&](const QByteArray&) { return !existsNoFollow(path); });
        if (written) {
            copy = path;
        } else if (!written.error().refused) {  // not taken: it failed
            error = written.error().reason;
            break;
        }
    }
    if (copy.isEmpty()) {
        platform_.messageBox(texts::kSaveFailed.arg(files_.displayPath(state_.DATA_FILE),
                                                    error.isEmpty() ? systemReason(EEXIST) : error),
                             texts::kSaveErrorTitle);
        return false;
    }
    // The day's file is another computer's now; the box is kept in the copy, and a box changed
    // further goes to a copy of its own, never over the file.
    rememberBox(textHash, false, boxChanges);
    loaded_.foreign = true;
    platform_.notice(texts::kKeptBoth.arg(shownDayLabel(), files_.displayPath(state_.DATA_FILE),
                                          pathForDisplay(copy)),
                     texts::kChangedElsewhereTitle);
    return true;
}

DayEntries::DiskChange DayEntries::followDisk(bool composing) {
    if (loaded_.entryPath != state_.DATA_FILE ||
        state_.unreadableFiles.contains(state_.DATA_FILE) || !changedOnDisk())
        return DiskChange::None;
    const QString where = files_.displayPath(state_.DATA_FILE);
    if (composing || !boxUnchanged(controls_.Text1_text())) {
        tellOnce(texts::kChangedElsewhereWhileEditing.arg(shownDayLabel(), where));
        return DiskChange::BoxChanged;
    }
    const DayFiles::Stamp stamp = files_.stamp(state_.DATA_FILE);
    if (!stamp.present) {
        controls_.Text1_setText(QString());
        controls_.Label4_setCaption(QStringLiteral("1"));
        rememberFile({}, {});
        rememberBox(QString());
        return DiskChange::Removed;
    }
    DayFiles::ReadResult file = files_.read(state_.DATA_FILE);
    if (file.status == DayFiles::ReadStatus::Read) {
        JoinedRecord record =
            readPlainRecord(decipher(file.content, state_.PASS_NO, state_.DEC_TABLE));
        if (passwordTest(record.text, state_.PASS_NO)) {
            rememberFile(stamp, file.content);
            showEntry(std::move(record));
            return DiskChange::Reloaded;
        }
    }
    // Saved elsewhere under another password, or not an entry: the box keeps what it shows.
    tellOnce(texts::kChangedElsewhereNotOpened.arg(shownDayLabel(), where));
    return DiskChange::NotOpened;
}

}  // namespace velmora
