// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/command_context.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "common/leading_number.h"
#include "common/password_text.h"
#include "storage/day_files.h"
#include "tool/exit_status.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

namespace {

// Gives the tool's commands their shared groundwork: finding the day files, obtaining passwords,
// taking the diary lock and reading a date option. Passwords come from a file or a hidden prompt,
// and both ways end in the same reading of a line, so a password means the same number wherever it
// was given. Steps that can fail return a message with an exit status, which the command passes to
// fail to print and return. Nothing here keeps state between calls; a command that writes must
// hold the lock it is given.
QString native(const QString& path) { return QDir::toNativeSeparators(path); }

Failure<PasswordFileFault> refused(QString why) {
    return Failure{PasswordFileFault{PasswordFileFault::Refused, std::move(why)}};
}

}  // namespace

// Characters from the ninth on are dropped before the number is read, so "1234567890" gives the
// same password as "12345678".
std::int32_t passwordOfLine(QStringView line) { return passwordNumber(line.left(8)); }

// The whole file is refused or accepted: one bad line leaves no partial list. An empty file is no
// fault here and gives an empty list, which the caller has to handle.
Result<QList<std::int32_t>, PasswordFileFault> readPasswordFile(const QString& path) {
    const auto content = readWholeFile(path);
    if (!content) return Failure{PasswordFileFault{PasswordFileFault::Unreadable, content.error()}};
    QByteArrayView bytes(*content);
    // Tested before the NUL check, since UTF-16 text usually holds NUL bytes too and would
    // otherwise get the less telling reason.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return refused(texts::kPasswordFileUtf16);
    if (bytes.contains('\0')) return refused(texts::kPasswordFileNul);
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    // Stateless makes a character cut short at the end of the file an error, where a stateful
    // decoder would wait for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) return refused(texts::kPasswordFileNotUtf8);
    QList<std::int32_t> passwords;
    QString misread;
    auto take = [&](QStringView line) {
        // Only what the password reading takes is checked: the window keeps 8 characters too.
        if (holdsMisreadPasswordCharacter(line.left(8)) && misread.isEmpty())
            misread = texts::kPasswordFileMisread.arg(passwords.size() + 1);
        passwords << passwordOfLine(line);
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r') continue;
        take(QStringView(text).mid(start, i - start));
        // CR LF is one line break. In "1\r\n2" the CR at index 1 ends "1" and the LF is stepped
        // over, so the next line starts at 3; otherwise an empty line would add a password of its
        // own.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Takes a last line that has no break; a break at the very end starts no further line.
    if (start < text.size()) take(QStringView(text).mid(start));
    if (!misread.isEmpty()) return refused(misread);
    return passwords;
}

void CommandContext::fail(const QString& message) const {
    io.err(QStringLiteral("velmora-tool: ") + message);
}

// Hands the status back so that a command can print and leave in one statement, as in "return
// context.fail(days.error())".
int CommandContext::fail(const CommandFailure& failure) const {
    fail(failure.message);
    return failure.status;
}

int CommandContext::endInterrupted() const {
    fail(texts::kInterrupted);
    // Follows the shell's convention for a process ended by a signal: 2 gives 130.
    return 128 + io.interruption();
}

CommandResult<QList<DayFile>> CommandContext::dayFiles() const {
    // Both folders are tested before the listing so that the message names the one that is
    // missing.
    if (!QFileInfo(diaryFolder).isDir())
        return stopWith(exit_status::kNoDiary, texts::kNoDiaryFolder.arg(native(diaryFolder)));
    const QString data = dataFolderOf(diaryFolder);
    if (!QFileInfo(data).isDir())
        return stopWith(exit_status::kNoDiary, texts::kNoDataFolder.arg(native(data)));
    auto days = listDayFiles(diaryFolder);
    if (!days)
        return stopWith(exit_status::kNoDiary,
                        texts::kDataFolderUnreadable.arg(native(data), days.error()));
    return *std::move(days);
}

CommandResult<QList<std::int32_t>> CommandContext::passwordsOfFile(
    const QString& fileOption) const {
    // A relative path is resolved against the folder that io reports; an absolute one stays as it
    // is.
    const QString path = QDir(io.currentFolder()).absoluteFilePath(args.value(fileOption));
    auto list = readPasswordFile(path);
    if (!list) {
        const PasswordFileFault& fault = list.error();
        return stopWith(exit_status::kUsage, (fault.kind == PasswordFileFault::Unreadable
                                                  ? texts::kPasswordFileUnreadable
                                                  : texts::kPasswordFileRefused)
                                                 .arg(native(path), fault.reason));
    }
    // Callers rely on a successful list having at least one entry: writingPassword takes the first
    // without looking.
    if (list->isEmpty())
        return stopWith(exit_status::kUsage, texts::kPasswordFileEmpty.arg(native(path)));
    struct stat st {};
    // Readable by others, the file gives away every day it opens; it is still used, since the
    // user asked for it, but the user is told.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 &&
        (st.st_mode & (S_IRGRP | S_IROTH)) != 0)
        fail(texts::kPasswordFileShared.arg(native(path)));
    return *std::move(list);
}

CommandResult<std::int32_t> CommandContext::askedPassword(const QString& prompt,
                                                          const QString& fileOption) const {
    const auto answer = io.askHidden(prompt);
    // The option's name is needed only here, to tell a user without a terminal what to use
    // instead.
    if (!answer) return stopWith(exit_status::kUsage, texts::kNoTerminal.arg(fileOption));
    if (holdsMisreadPasswordCharacter(QStringView(*answer).left(8)))
        return stopWith(exit_status::kUsage, texts::kTypedPasswordMisread);
    return passwordOfLine(*answer);
}

// The file option wins over the prompt and gives all its passwords in line order; the prompt gives
// a list of one.
CommandResult<QList<std::int32_t>> CommandContext::passwords() const {
    const QString fileOption = QStringLiteral("--password-file");
    if (args.values.contains(fileOption)) return passwordsOfFile(fileOption);
    const auto answer = askedPassword(texts::kAskPassword, fileOption);
    if (!answer) return Failure{answer.error()};
    return QList<std::int32_t>{*answer};
}

CommandResult<std::int32_t> CommandContext::writingPassword(const QString& fileOption,
                                                            const QString& ask,
                                                            const QString& askAgain) const {
    if (args.values.contains(fileOption)) {
        const auto list = passwordsOfFile(fileOption);
        if (!list) return Failure{list.error()};
        // Writing needs a single password, so further lines of the file are ignored, and nothing
        // is asked twice.
        return list->first();
    }
    const auto first = askedPassword(ask, fileOption);
    if (!first) return Failure{first.error()};
    const auto second = askedPassword(askAgain, fileOption);
    if (!second) return Failure{second.error()};
    // Compared as passwords, so "0042" and "42" are the same one, as the window takes them.
    if (*first != *second) return stopWith(exit_status::kUsage, texts::kPasswordsDiffer);
    return *first;
}

CommandResult<std::unique_ptr<DiaryLock>> CommandContext::lockForWriting() const {
    // On success ownership passes to the caller; on either failure the object ends with this call,
    // after its path and reason have gone into the message.
    auto lock = std::make_unique<DiaryLock>(dataFolderOf(diaryFolder));
    QString message;
    switch (lock->acquire()) {
        case DiaryLock::Outcome::Acquired:
            // What a killed import or repassword (or window) left half-written goes, as the
            // window sweeps it at its start: under the lock nobody else is writing.
            DayFiles(diaryFolder).removeInterruptedSaves();
            return lock;
        case DiaryLock::Outcome::HeldByAnother:
            message = texts::kDiaryInUse.arg(native(lock->path()));
            break;
        case DiaryLock::Outcome::CannotLock:
            message = texts::kLockFailed.arg(native(lock->path()), lock->reason());
            break;
    }
    return stopWith(exit_status::kDiaryInUse, message);
}

// The fallback is returned as given, without the test that a typed date has to pass.
CommandResult<QDate> CommandContext::dateOption(const QString& option, QDate fallback) const {
    if (!args.values.contains(option)) return fallback;
    const QString text = args.value(option);
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // Text that is no date, such as 2024-02-30, parses to an invalid QDate and meets this same
    // test; parsing has no check of its own.
    if (!isStorableDate(date))
        return stopWith(exit_status::kUsage, texts::kBadDate.arg(option, text));
    return date;
}

}  // namespace velmora::tool
