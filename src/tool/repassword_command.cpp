// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <algorithm>

#include "storage/day_file_batch.h"
#include "storage/day_files.h"
#include "storage/day_keys.h"
#include "storage/entry_codec.h"
#include "tool/command.h"
#include "tool/exit_status.h"
#include "tool/tool_help.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// What the command line asks for, read before any entry is.
struct Request {
    bool apply = false;
    QList<DayFile> days;              // the day files in the range, oldest first
    std::unique_ptr<DiaryLock> lock;  // held from before the first read to the last write
};

struct Passwords {
    std::int32_t newPassword = 0;
    QList<std::int32_t> tried;  // the new password first, then each old one once
};

struct Change {
    QDate date;
    QByteArray content;  // the day's new file content
};

// What would change, read and checked: nothing is written yet.
struct Plan {
    QList<Change> changes;
    int alreadyNew = 0;  // days already under the new password
    int leftOut = 0;     // days that could not be read or opened, each named on standard error
    bool interrupted = false;  // asked to stop before every day was read
};

// The range, --apply, the days in the range and, to write, the diary's lock.
CommandResult<Request> readRequest(const CommandContext& context) {
    const ToolArgs& args = context.args;
    if (!args.positionals.isEmpty())
        return stopWith(exit_status::kUsage,
                        texts::kUnexpectedArgument.arg(args.positionals.first()));
    const auto since = context.dateOption(QStringLiteral("--since"), day_keys::kFirstDay);
    if (!since) return Failure{since.error()};
    const auto until = context.dateOption(QStringLiteral("--until"), day_keys::kLastDay);
    if (!until) return Failure{until.error()};
    if (*since > *until)
        return stopWith(exit_status::kUsage, texts::kBadRange.arg(since->toString(Qt::ISODate),
                                                                  until->toString(Qt::ISODate)));
    Request request;
    request.apply = args.flags.contains(QStringLiteral("--apply"));

    const auto days = context.dayFiles();
    if (!days) return Failure{days.error()};
    // Taken before anything is read, so that no window changes a day between reading and writing.
    if (request.apply) {
        auto lock = context.lockForWriting();
        if (!lock) return Failure{lock.error()};
        request.lock = std::move(*lock);
    }
    for (const DayFile& day : *days)
        if (day.date >= *since && day.date <= *until) request.days << day;
    return request;
}

// The old passwords to open the days with and the new one, asked only once there are days.
CommandResult<Passwords> readPasswords(const CommandContext& context) {
    const auto oldPasswords = context.passwords();
    if (!oldPasswords) return Failure{oldPasswords.error()};
    const auto newPassword = context.writingPassword(
        QStringLiteral("--new-password-file"), texts::kAskNewPassword, texts::kAskNewPasswordAgain);
    if (!newPassword) return Failure{newPassword.error()};

    // The new password is tried first, so a day already under it is not counted as changing.
    Passwords passwords{*newPassword, {*newPassword}};
    for (std::int32_t p : *oldPasswords)
        if (!passwords.tried.contains(p)) passwords.tried << p;
    return passwords;
}

// Reads each day and makes its new file content; names on standard error each day left alone.
Plan planChanges(const CommandContext& context, const QList<DayFile>& days,
                 const Passwords& passwords) {
    const std::int32_t newPassword = passwords.newPassword;
    const DiaryState& tables = tablesSetUpOnce();
    Plan plan;
    QList<QDate> notOpened;
    int unreadable = 0;
    for (const DayFile& day : days) {
        if (context.interrupted()) {  // nothing changed yet
            plan.interrupted = true;
            return plan;
        }
        const auto content = readWholeFile(day.path);
        if (!content) {
            context.fail(
                texts::kDayUnreadable.arg(labelOf(day.date), native(day.path), content.error()));
            ++unreadable;
            continue;
        }
        const auto opened = openDay(*content, passwords.tried);
        if (!opened) {
            notOpened << day.date;
        } else if (opened->passNo == newPassword) {
            ++plan.alreadyNew;
        } else {
            // The entry's own bytes are kept as they are; only the password field and the
            // cipher change, so not one character of the entry can change on the way.
            const QByteArray record = passwordField(newPassword) + opened->plainRecord.mid(8);
            QByteArray changed = encipher(record, newPassword, tables.ENC_TABLE);
            // Read back as the window will read it before anything is written.
            const auto reread = openDay(changed, {newPassword});
            if (!reread || reread->record.text.mid(8) != opened->record.text.mid(8)) {
                context.fail(texts::kDayLeftAlone.arg(labelOf(day.date)));
                ++unreadable;
                continue;
            }
            plan.changes.append({day.date, std::move(changed)});
        }
    }
    for (const QDate& date : notOpened) context.fail(texts::kDayLeftAlone.arg(labelOf(date)));
    if (!notOpened.isEmpty()) context.fail(texts::kDaysNotOpened.arg(notOpened.size()));
    plan.leftOut = unreadable + static_cast<int>(notOpened.size());
    return plan;
}

// Without --apply: what would change, and nothing written.
int showPlan(const CommandContext& context, const Plan& plan) {
    context.io.out(texts::kWouldChange.arg(plan.changes.size()));
    for (const Change& change : plan.changes)
        context.io.out(texts::kDayToChange.arg(labelOf(change.date)));
    context.io.out(texts::kAlreadyNew.arg(plan.alreadyNew));
    context.io.out(texts::kDryRun);
    return plan.leftOut == 0 ? exit_status::kOk : exit_status::kIncomplete;
}

// Writes the days' new files, a batch at a time so that the disk's flushes are shared; the
// first write that fails stops the rest, and the days before it are changed.
int applyPlan(const CommandContext& context, const Plan& plan) {
    // Enough days to share the flushes well, few enough that Ctrl+C is soon heeded and that
    // the open temporaries stay far from the limit on open files.
    constexpr qsizetype kBatchDays = 64;
    const QList<Change>& changes = plan.changes;
    const DayFiles files(context.diaryFolder);
    const auto stopped = [&](qsizetype changed) {
        context.io.out(texts::kChanged.arg(changed));
        context.io.out(texts::kChangeStopped.arg(changes.size() - changed));
    };
    for (qsizetype start = 0; start < changes.size(); start += kBatchDays) {
        if (context.interrupted()) {
            stopped(start);
            return context.endInterrupted();
        }
        const qsizetype end = std::min(changes.size(), start + kBatchDays);
        DayFileBatch batch(files);
        for (qsizetype i = start; i < end; ++i)
            if (!batch.add(entryPathOf(changes[i].date), changes[i].content)) break;
        const DayFileBatch::Outcome outcome = batch.commit();
        if (outcome.failure) {
            const Change& failed = changes[start + outcome.replaced];
            context.fail(texts::kDayWriteFailed.arg(labelOf(failed.date),
                                                    native(files.resolve(entryPathOf(failed.date))),
                                                    *outcome.failure));
            stopped(start + outcome.replaced);
            return exit_status::kWriteFailed;
        }
    }
    context.io.out(texts::kChanged.arg(changes.size()));
    context.io.out(texts::kAlreadyNew.arg(plan.alreadyNew));
    return plan.leftOut == 0 ? exit_status::kOk : exit_status::kIncomplete;
}

}  // namespace

int runRepassword(const CommandContext& context) {
    const auto request = readRequest(context);
    if (!request) return context.fail(request.error());
    if (request->days.isEmpty()) {
        context.io.out(texts::kWouldChange.arg(0));
        return exit_status::kOk;
    }
    const auto passwords = readPasswords(context);
    if (!passwords) return context.fail(passwords.error());
    const Plan plan = planChanges(context, request->days, *passwords);
    if (plan.interrupted) return context.endInterrupted();
    return request->apply ? applyPlan(context, plan) : showPlan(context, plan);
}

const Command& repasswordCommand() {
    static const Command command{
        .name = QStringLiteral("repassword"),
        .arguments = QString(),
        .summary = QStringLiteral("日記のパスワードをまとめて変える"),
        .options = {{QStringLiteral("--apply")},
                    {QStringLiteral("--since"), CommandOption::Value},
                    {QStringLiteral("--until"), CommandOption::Value},
                    {QStringLiteral("--password-file"), CommandOption::Value},
                    {QStringLiteral("--new-password-file"), CommandOption::Value}},
        .help =
            QStringLiteral(
                "使い方: velmora-tool repassword [--apply] [--since yyyy-mm-dd] [--until "
                "yyyy-mm-dd]\n"
                "                               [--password-file FILE] [--new-password-file FILE]\n"
                "\n"
                "古いパスワードのどれかで開ける日を、新しいパスワードで保存し直します。--apply "
                "を付けない\n"
                "ときは、何をするかを表示するだけで何も変えません。ほかのパスワードの日はそのままに"
                "し、\n"
                "日付を一覧にします。\n"
                "\n"
                "  --apply                 実際に変更する\n"
                "  --since, --until        対象の期間（その日を含む）\n"
                "  --password-file FILE    古いパスワード（1行に1つ、複数可）\n"
                "  --new-password-file FILE  新しいパスワード（最初の行）。省略時は端末で2回入力\n"
                "\n") +
            help::kPasswords + QStringLiteral("\n") + help::kCommon,
        .run = runRepassword,
    };
    return command;
}

}  // namespace velmora::tool
