// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>

#include "storage/day_files.h"
#include "storage/entry_codec.h"
#include "tool/commands.h"
#include "tool/exit_status.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

struct Change {
    QDate date;
    QByteArray content;  // the day's new file content
};

}  // namespace

int runRepassword(const CommandContext& context) {
    const ToolArgs& args = context.args;
    if (!args.positionals.isEmpty()) {
        context.fail(texts::kUnexpectedArgument.arg(args.positionals.first()));
        return exit_status::kUsage;
    }
    int status = exit_status::kOk;
    const auto since = context.dateOption(QStringLiteral("--since"), QDate(1979, 1, 1), &status);
    if (!since) return status;
    const auto until = context.dateOption(QStringLiteral("--until"), QDate(2078, 12, 31), &status);
    if (!until) return status;
    if (*since > *until) {
        context.fail(
            texts::kBadRange.arg(since->toString(Qt::ISODate), until->toString(Qt::ISODate)));
        return exit_status::kUsage;
    }
    const bool apply = args.flags.contains(QStringLiteral("--apply"));

    const auto days = context.dayFiles(&status);
    if (!days) return status;
    // Taken before anything is read, so that no window changes a day between reading and writing.
    std::unique_ptr<DiaryLock> lock;
    if (apply) {
        lock = context.lockForWriting(&status);
        if (!lock) return status;
    }
    QList<DayFile> inRange;
    for (const DayFile& day : *days)
        if (day.date >= *since && day.date <= *until) inRange << day;
    if (inRange.isEmpty()) {
        context.io.out(texts::kWouldChange.arg(0));
        return exit_status::kOk;
    }
    const auto oldPasswords = context.passwords(&status);
    if (!oldPasswords) return status;
    const auto newPassword =
        context.writingPassword(QStringLiteral("--new-password-file"), texts::kAskNewPassword,
                                texts::kAskNewPasswordAgain, &status);
    if (!newPassword) return status;

    // The new password is tried first, so a day already under it is not counted as changing.
    QList<std::int32_t> tried{*newPassword};
    for (std::int32_t p : *oldPasswords)
        if (!tried.contains(p)) tried << p;

    const DiaryState& tables = tablesSetUpOnce();
    QList<Change> changes;
    QList<QDate> notOpened;
    int unreadable = 0, alreadyNew = 0;
    for (const DayFile& day : inRange) {
        if (context.interrupted()) return context.endInterrupted();  // nothing changed yet
        QString error;
        const auto content = readWholeFile(day.path, &error);
        if (!content) {
            context.fail(texts::kDayUnreadable.arg(labelOf(day.date), native(day.path), error));
            ++unreadable;
            continue;
        }
        const auto opened = openDay(*content, tried);
        if (!opened) {
            notOpened << day.date;
        } else if (opened->passNo == *newPassword) {
            ++alreadyNew;
        } else {
            // The entry's own bytes are kept as they are; only the password field and the
            // cipher change, so not one character of the entry can change on the way.
            const QByteArray record = passwordField(*newPassword) + opened->plainRecord.mid(8);
            QByteArray changed = encipher(record, *newPassword, tables.ENC_TABLE);
            // Read back as the window will read it before anything is written.
            const auto reread = openDay(changed, {*newPassword});
            if (!reread || reread->record.text.mid(8) != opened->record.text.mid(8)) {
                context.fail(texts::kDayLeftAlone.arg(labelOf(day.date)));
                ++unreadable;
                continue;
            }
            changes.append({day.date, std::move(changed)});
        }
    }
    for (const QDate& date : notOpened) context.fail(texts::kDayLeftAlone.arg(labelOf(date)));
    if (!notOpened.isEmpty()) context.fail(texts::kDaysNotOpened.arg(notOpened.size()));

    const int leftOut = unreadable + static_cast<int>(notOpened.size());
    if (!apply) {
        context.io.out(texts::kWouldChange.arg(changes.size()));
        for (const Change& change : changes)
            context.io.out(texts::kDayToChange.arg(labelOf(change.date)));
        context.io.out(texts::kAlreadyNew.arg(alreadyNew));
        context.io.out(texts::kDryRun);
        return leftOut == 0 ? exit_status::kOk : exit_status::kIncomplete;
    }

    DayFiles files(context.diaryFolder);
    for (qsizetype i = 0; i < changes.size(); ++i) {
        if (context.interrupted()) {
            context.io.out(texts::kChanged.arg(i));
            context.io.out(texts::kChangeStopped.arg(changes.size() - i));
            return context.endInterrupted();
        }
        const QString entryPath = entryPathOf(changes[i].date);
        QString error;
        if (!files.write(entryPath, changes[i].content, &error)) {
            context.fail(texts::kDayWriteFailed.arg(labelOf(changes[i].date),
                                                    native(files.resolve(entryPath)), error));
            context.io.out(texts::kChanged.arg(i));
            context.io.out(texts::kChangeStopped.arg(changes.size() - i));
            return exit_status::kWriteFailed;
        }
    }
    context.io.out(texts::kChanged.arg(changes.size()));
    context.io.out(texts::kAlreadyNew.arg(alreadyNew));
    return leftOut == 0 ? exit_status::kOk : exit_status::kIncomplete;
}

}  // namespace velmora::tool
