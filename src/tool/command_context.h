// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

#include "common/result.h"
#include "storage/diary_lock.h"
#include "tool/diary_days.h"
#include "tool/tool_args.h"
#include "tool/tool_io.h"

namespace velmora::tool {

// Why a command ends before its work is done: the message that says so and the exit status.
struct CommandFailure {
    int status = 0;
    QString message;
};
template <typename T>
using CommandResult = Result<T, CommandFailure>;

// What a helper gives when the command is to end: `return stopWith(exit_status::kUsage, text);`.
inline Failure<CommandFailure> stopWith(int status, QString message) {
    return Failure{CommandFailure{status, std::move(message)}};
}

// What every command works with: its words, its words' destination and its diary. A helper that
// fails gives the message and exit status to end the command with:
//     const auto days = context.dayFiles();
//     if (!days) return context.fail(days.error());
struct CommandContext {
    ToolIo& io;
    const ToolArgs& args;
    QString diaryFolder;  // absolute

    // An error line on standard error, "velmora-tool: " in front.
    void fail(const QString& message) const;
    // The failure's message as an error line; gives its exit status.
    int fail(const CommandFailure& failure) const;

    // Whether the user asked the tool to stop (Ctrl+C, SIGTERM); see interruption.h.
    bool interrupted() const { return io.interruption() != 0; }
    // Says that the command stopped there and gives its exit status, 128 + the signal.
    int endInterrupted() const;

    // The day files, when the diary folder and its data folder can be read.
    CommandResult<QList<DayFile>> dayFiles() const;

    // The passwords to try on each day: the lines of --password-file, or one asked on the
    // terminal without echo.
    CommandResult<QList<std::int32_t>> passwords() const;

    // One password to write with: the first line of the file option's file, or asked twice.
    CommandResult<std::int32_t> writingPassword(const QString& fileOption, const QString& ask,
                                                const QString& askAgain) const;

    // The passwords of the file that the option names, refused (with the message) when the file
    // cannot be read or would not read as the passwords it shows; a warning when others can
    // read it.
    CommandResult<QList<std::int32_t>> passwordsOfFile(const QString& fileOption) const;
    // One password typed at the terminal, refused when it holds what the password box refuses.
    CommandResult<std::int32_t> askedPassword(const QString& prompt,
                                              const QString& fileOption) const;

    // The diary's lock on its data folder, taken for the writes to come; refused while the
    // window holds it.
    CommandResult<std::unique_ptr<DiaryLock>> lockForWriting() const;

    // The date of an option in the form yyyy-mm-dd, within the days a diary can hold. An option
    // that is not given gives `fallback`.
    CommandResult<QDate> dateOption(const QString& option, QDate fallback) const;
};

// The password of one line of text, read as the window reads its password prompt: the leading
// number of its first 8 characters, without sign; an empty line is the empty password 0.
std::int32_t passwordOfLine(QStringView line);

// The passwords of a password file's lines: ended by LF, CR LF or CR; a last line without an
// end counts. The file is UTF-8 (or ASCII), with or without a byte order mark. A file that would
// not read as the passwords it shows is refused, never read as other numbers: UTF-16, NUL
// bytes, bytes that are not UTF-8, and the characters the password box refuses.
struct PasswordFileFault {
    enum Kind { Unreadable, Refused };
    Kind kind = Unreadable;
    QString reason;  // the system's reason, or why its content is not taken
};
Result<QList<std::int32_t>, PasswordFileFault> readPasswordFile(const QString& path);

}  // namespace velmora::tool
