// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/day_entries.h"

#include <utility>

#include "common/leading_number.h"
#include "storage/day_entry_texts.h"
#include "storage/entry_codec.h"

namespace velmora {

namespace {
QString twoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }

// The date as yy/mm/dd, made here whatever the locale's short date form is.
QString dateText(QDate date) {
    return twoDigits(date.year() % 100) + u'/' + twoDigits(date.month()) + u'/' +
           twoDigits(date.day());
}

QString entryFileOfDateText(const QString& d) {
    return QStringLiteral("DATA\\") + d.mid(0, 2) + d.mid(3, 2) + d.right(2) +
           QStringLiteral(".dia");
}
}  // namespace

QString DayEntries::entryFileOf(QDate day) { return entryFileOfDateText(dateText(day)); }

DayEntries::DayEntries(DiaryState& state, DiaryControls& controls, DiaryPlatform& platform,
                       DayFiles& files)
    : state_(state), controls_(controls), platform_(platform), files_(files) {}

void DayEntries::DATE_TO_FILE() {
    const QString d = dateText(controls_.MonthView1_Value());
    state_.DATA_FILE = entryFileOfDateText(d);
    controls_.Label6_setCaption(
        (leadingNumber(d) >= 79 ? QStringLiteral("19") : QStringLiteral("20")) + d);
}

bool DayEntries::DATA_SAVE() {
    QString text = controls_.Text1_text();
    const bool unreadable = state_.unreadableFiles.contains(state_.DATA_FILE);

    if (text.isEmpty()) {
        // An empty entry never leaves a file behind; but an unreadable file was never shown,
        // so the empty box says nothing about it.
        if (unreadable) return true;
        QString error;
        if (!files_.remove(state_.DATA_FILE, &error)) {
            platform_.messageBox(
                texts::kDeleteFailed.arg(files_.displayPath(state_.DATA_FILE), error),
                texts::kSaveErrorTitle);
            return false;
        }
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

    QString unencodable;
    const auto record = plainRecord(state_.PASS_NO, text, &unencodable);
    text = QString();  // a long entry's text is not needed beside its record and content
    if (!record) {
        controls_.Label5_setCaption(QString());
        platform_.messageBox(
            texts::kUnencodable.arg(unencodable, files_.displayPath(state_.DATA_FILE)),
            texts::kSaveErrorTitle);
        return false;
    }
    QString error;
    const bool written =
        files_.write(state_.DATA_FILE, encipher(*record, state_.PASS_NO, state_.ENC_TABLE), &error);
    controls_.Label5_setCaption(QString());
    if (!written) {
        platform_.messageBox(texts::kSaveFailed.arg(files_.displayPath(state_.DATA_FILE), error),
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
    if (!files_.exists(state_.DATA_FILE)) return LoadOutcome::NoFile;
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
    const int lineCount = record.lineCount;
    controls_.Text1_setText(entryTextOf(std::move(record)));
    controls_.Label4_setCaption(QString::number(lineCount));
    return LoadOutcome::Shown;
}

}  // namespace velmora
