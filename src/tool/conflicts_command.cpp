// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <cerrno>

#include "common/file_system.h"
#include "storage/day_files.h"
#include "storage/day_keys.h"
#include "storage/entry_codec.h"
#include "tool/command.h"
#include "tool/command_context.h"
#include "tool/day_walk.h"
#include "tool/exit_status.h"
#include "tool/line_diff.h"
#include "tool/tool_help.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Between two versions in a merged entry: a line no entry is likely to hold, in the code page.
const QString kSeparator = QString(20, QChar(0x2500));

// Filled in two steps: findConflicts sets `path`, `name` and `dayFile`, and readVersions sets the
// rest. Three outcomes follow: `error` is set when the file could not be read; `error` and
// `opened` are both empty when it was read but no password opened it; `opened` is set when its
// text can be compared and merged.
struct Version {
    QString path;  // real path
    QString name;
    bool dayFile = false;
    QDateTime modified;
    QString error;  // why it could not be read
    // The raw bytes as read, kept next to the opened form so that --keep can write a version back
    // unchanged, even one that no password opened.
    QByteArray content;
    std::optional<OpenedDay> opened;
};

// `versions` is never empty, since a day is listed only because a copy was found; the calls to
// `versions.first()` rely on that.
struct ConflictDay {
    QDate date;
    QList<Version> versions;  // the day's file first, where there is one, then the copies
};

// Every day that has a second version, oldest day first.
QList<ConflictDay> findConflicts(const QString& diaryFolder) {
    const QString folder = dataFolderOf(diaryFolder);
    // The map sorts by date, which gives the oldest-first order of the days, and the listing
    // sorted by name fixes the order of the copies within a day. The numbers that show() prints
    // follow from both.
    QMap<QDate, QStringList> copies;
    for (const QString& name :
         QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        // A name that is not that of a conflict copy gives an invalid date and is passed over, the
        // day files themselves included.
        const QDate date = day_keys::dateOfConflictCopy(name);
        if (date.isValid()) copies[date] << name;
    }
    const DayFiles files(diaryFolder);
    QList<ConflictDay> days;
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        ConflictDay day{it.key(), {}};
        const QString dayPath = files.resolve(day_keys::entryPathOf(day.date));
        const auto version = [](const QString& path, const QString& name, bool dayFile) {
            Version v;
            v.path = path;
            v.name = name;
            v.dayFile = dayFile;
            return v;
        };
        // A day whose own file is gone is still listed, with its copies alone. The first copy then
        // takes the first place: the others are compared against it, and a merge uses its
        // password.
        if (QFileInfo(dayPath).isFile())
            day.versions.append(version(dayPath, QFileInfo(dayPath).fileName(), true));
        for (const QString& name : it.value())
            day.versions.append(version(folder + u'/' + name, name, false));
        days.append(std::move(day));
    }
    return days;
}

// Has to run before show() and mergedText(), which use the fields set here. A file that cannot be
// read is noted in its version and does not end the command, so the other versions of the day are
// still shown.
void readVersions(ConflictDay& day, const QList<std::int32_t>& passwords) {
    for (Version& v : day.versions) {
        v.modified = QFileInfo(v.path).lastModified();
        if (const auto content = readWholeFile(v.path)) {
            v.content = *content;
            v.opened = openDay(v.content, passwords);
        } else {
            v.error = content.error();
        }
    }
}

// Empty text gives one empty line, and text that ends in CR LF gives an empty last line.
QStringList linesOf(const QString& crlfText) { return crlfText.split(QStringLiteral("\r\n")); }

void show(OutBuffer& out, const ConflictDay& day) {
    out.add(texts::kConflictDay.arg(labelOf(day.date)).arg(day.versions.size()));
    for (qsizetype i = 0; i < day.versions.size(); ++i) {
        const Version& v = day.versions[i];
        const QString when = v.modified.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        // The number is put in first, then path and time in a single call: a "%1" or "%2" inside a
        // path is then left as it is and not taken for a place to fill.
        out.add((v.dayFile ? texts::kConflictDayFile : texts::kConflictCopy)
                    .arg(i + 1)
                    .arg(native(v.path), when));
        if (!v.error.isEmpty())
            out.add(texts::kConflictUnreadable.arg(i + 1).arg(v.error));
        else if (!v.opened)
            out.add(texts::kConflictNotOpened.arg(i + 1));
    }
    // Each further version against the first: what only one of them holds.
    const Version& first = day.versions.first();
    for (qsizetype i = 1; i < day.versions.size(); ++i) {
        const Version& other = day.versions[i];
        // Only opened versions have text to compare. When the first one was not opened, no
        // comparison is printed for the day at all.
        if (!first.opened || !other.opened) continue;
        if (first.opened->entryText() == other.opened->entryText()) {
            out.add(texts::kConflictSame.arg(1).arg(i + 1));
            continue;
        }
        out.add(texts::kConflictCompare.arg(1).arg(i + 1));
        for (const DiffLine& line :
             diffLines(linesOf(first.opened->entryText()), linesOf(other.opened->entryText()))) {
            // The marks have equal width so the lines stay aligned: "-" is a line only version 1
            // holds, "+" one only the other version holds.
            const char* mark = line.side == DiffLine::Side::Both    ? "    "
                               : line.side == DiffLine::Side::First ? "  - "
                                                                    : "  + ";
            out.add(QLatin1String(mark) + line.text + u'\n');
        }
    }
}

// The texts of every version, oldest change first, each once, with a separator line between.
QString mergedText(const ConflictDay& day) {
    // Pointers are sorted rather than the versions themselves, because their place in the list
    // still matters to the caller: the first one gives the password for the merged entry.
    QList<const Version*> order;
    for (const Version& v : day.versions) order << &v;
    // Stable, so versions with equal times keep their list order, the day's file ahead of the
    // copies. With the file at 10:05 and copies at 09:50 and 10:05, the order is first copy, file,
    // second copy.
    std::stable_sort(order.begin(), order.end(),
                     [](const Version* a, const Version* b) { return a->modified < b->modified; });
    QStringList texts;
    for (const Version* v : order) {
        // `opened` is used without a check: the caller must already have turned away a day with an
        // unopened version.
        const QString text = v->opened->entryText();
        // Only whole texts are compared. Texts A, A and B give A, separator, B; a text that merely
        // contains another does not replace it, and both are kept.
        if (!texts.contains(text)) texts << text;
    }
    return texts.join(QStringLiteral("\r\n") + kSeparator + QStringLiteral("\r\n"));
}

// Every copy goes; the day's file now holds what was kept.
bool removeCopies(const CommandContext& context, const ConflictDay& day) {
    bool removed = false;
    for (const Version& v : day.versions) {
        if (v.dayFile) continue;
        // A copy that is already gone counts as removed, since the aim is only that it no longer
        // exists. Any other error stops at that copy and leaves the ones after it in place.
        if (::unlink(QFile::encodeName(v.path).constData()) != 0 && errno != ENOENT) {
            context.fail(texts::kConflictRemoveFailed.arg(labelOf(day.date), native(v.path),
                                                          systemReason(errno)));
            return false;
        }
        removed = true;
    }
    // The copies are gone whatever the flush of their folder says: nothing is left to undo.
    if (removed) (void)syncFolder(QFile::encodeName(dataFolderOf(context.diaryFolder)));
    return true;
}

}  // namespace

// Works in three ways: with neither --merge nor --keep it lists and compares; with one of them it
// also says what would change; with --apply as well it makes the change. Each day is finished
// before the next is begun, so an error that ends the command leaves the earlier days done.
int runConflicts(const CommandContext& context) {
    const ToolArgs& args = context.args;
    const QString keepOption = QStringLiteral("--keep");
    const bool merge = args.flags.contains(QStringLiteral("--merge"));
    const bool keep = args.values.contains(keepOption);
    const bool apply = args.flags.contains(QStringLiteral("--apply"));
    if (merge && keep) {
        context.fail(texts::kConflictKeepOrMerge);
        return exit_status::kUsage;
    }
    // The file name given to --keep already selects its day, so a day beside it is refused as a
    // usage error.
    if (keep && !args.positionals.isEmpty()) {
        context.fail(texts::kConflictKeepTakesNoDay);
        return exit_status::kUsage;
    }
    QList<QDate> only;
    for (const QString& word : args.positionals) {
        const QDate date = QDate::fromString(word, QStringLiteral("yyyy-MM-dd"));
        if (!isStorableDate(date)) {
            context.fail(texts::kConflictBadDay.arg(word));
            return exit_status::kUsage;
        }
        only << date;
    }
    // Names the missing or unreadable folder.
    if (const auto listed = context.dayFiles(); !listed) return context.fail(listed.error());
    // Taken before anything is read, so that no window changes a day between reading and writing.
    std::unique_ptr<DiaryLock> lock;
    // Listing and dry runs write nothing and take no lock. The lock is held in a variable of the
    // whole function, so it lasts until the command returns.
    if (apply && (merge || keep)) {
        auto taken = context.lockForWriting();
        if (!taken) return context.fail(taken.error());
        lock = std::move(*taken);
    }

    QList<ConflictDay> days = findConflicts(context.diaryFolder);
    const QString keptName = args.value(keepOption);
    days.erase(std::remove_if(days.begin(), days.end(),
                              [&](const ConflictDay& day) {
                                  // The day's own file can be named too, as it is among the
                                  // versions; its copies are then the ones to go.
                                  if (keep)
                                      return std::none_of(
                                          day.versions.begin(), day.versions.end(),
                                          [&](const Version& v) { return v.name == keptName; });
                                  return !only.isEmpty() && !only.contains(day.date);
                              }),
               days.end());
    // Comes before the passwords are asked for, so nobody types one when there is nothing to do. A
    // --keep name that matches no version is a usage error, while finding no conflicts is a
    // success, also for days named on the command line.
    if (days.isEmpty()) {
        if (keep) {
            context.fail(texts::kConflictNoSuchVersion.arg(keptName));
            return exit_status::kUsage;
        }
        context.io.out(texts::kConflictsNone);
        return exit_status::kOk;
    }
    const auto passwords = context.passwords();
    if (!passwords) return context.fail(passwords.error());

    const DiaryState& tables = tablesSetUpOnce();
    DayFiles files(context.diaryFolder);
    OutBuffer out(context.io);
    // Days skipped because a version could not be used. The loop goes on past them, and the count
    // only changes the exit status at the end.
    int leftOut = 0;
    for (ConflictDay& day : days) {
        readVersions(day, *passwords);
        show(out, day);
        const QString label = labelOf(day.date);
        const QString entryPath = day_keys::entryPathOf(day.date);
        if (!merge && !keep) {
            out.add(texts::kConflictHowTo.arg(day.date.toString(Qt::ISODate)));
            continue;
        }
        QByteArray content;  // what the day's file is to hold
        const Version* kept = nullptr;
        if (keep) {
            // The filter above left only days that hold a version of this name, so `kept` is set
            // once this loop ends.
            for (const Version& v : day.versions)
                if (v.name == keptName) kept = &v;
            // Without its bytes there is nothing to write, so the day is left as it is and its
            // other versions stay.
            if (!kept->error.isEmpty()) {
                context.fail(texts::kDayUnreadable.arg(label, native(kept->path), kept->error));
                ++leftOut;
                continue;
            }
            content = kept->content;  // its bytes as they are, under its own password
            if (!apply) {
                out.add(texts::kConflictWouldKeep.arg(label, native(kept->path)));
                for (const Version& v : day.versions)
                    if (&v != kept) out.add(texts::kConflictWouldRemove.arg(native(v.path)));
                continue;
            }
        } else {
            // The copies are deleted after a merge, so a version left out of it would lose its
            // text. One unopened version therefore holds back the whole day; an unreadable one
            // counts too, as its `opened` was never set.
            if (std::any_of(day.versions.begin(), day.versions.end(),
                            [](const Version& v) { return !v.opened; })) {
                // The buffered lines go out first, so that the error appears after the listing of
                // the day it is about.
                out.flush();
                context.fail(texts::kConflictNotMerged.arg(label));
                ++leftOut;
                continue;
            }
            const QString text = mergedText(day);
            // Under the password of the day's file, or of the first copy where there is none.
            const std::int32_t passNo = day.versions.first().opened->passNo;
            // When no record can be made of the text, `content` stays empty and the check below
            // leaves the day alone.
            const auto record = plainRecord(passNo, text);
            content = record ? encipher(*record, passNo, tables.ENC_TABLE) : QByteArray();
            // Read back as the window will read it before anything is written.
            const auto reread = openDay(content, {passNo});
            // The text must come back exactly as it was merged. If anything was changed on the way
            // into the record, the day is skipped while all its versions still exist.
            if (!record || !reread || reread->entryText() != text) {
                out.flush();
                context.fail(texts::kDayLeftAlone.arg(label));
                ++leftOut;
                continue;
            }
            // Placed after the read-back check, so a dry run reports the same refusals as a real
            // merge would.
            if (!apply) {
                out.add(texts::kConflictWouldMerge.arg(label));
                for (const QString& line : linesOf(text))
                    out.add(QStringLiteral("    ") + line + u'\n');
                for (const Version& v : day.versions)
                    if (!v.dayFile) out.add(texts::kConflictWouldRemove.arg(native(v.path)));
                continue;
            }
        }
        // The day's file first, whole and on disk; only then do the copies go.
        if (!(kept && kept->dayFile)) {
            // Skipped when the kept version is the day's file itself, which already holds the
            // right bytes. A failed write ends the command before any copy of this day is removed.
            if (const auto written = files.write(entryPath, content); !written) {
                out.flush();
                context.fail(texts::kDayWriteFailed.arg(label, native(files.resolve(entryPath)),
                                                        written.error()));
                return exit_status::kWriteFailed;
            }
        }
        if (!removeCopies(context, day)) return exit_status::kWriteFailed;
        if (kept)
            out.add(texts::kConflictKept.arg(label, native(kept->path)));
        else
            out.add(texts::kConflictMerged.arg(label)
                        .arg(day.versions.size())
                        .arg(native(files.resolve(entryPath))));
    }
    // Only when a change was asked for without --apply; a plain listing has no pending change to
    // speak of.
    if (!apply && (merge || keep)) out.add(texts::kDryRun);
    return leftOut == 0 ? exit_status::kOk : exit_status::kIncomplete;
}

// The object is static because the registry stores its address for later lookups. The kind given
// to each option matters beyond this command: valueOptions() gathers the `Value` ones to split the
// command line before the command is known.
const Command& conflictsCommand() {
    static const Command command{
        .name = QStringLiteral("conflicts"),
        .arguments = QStringLiteral("[DAYS...]"),
        .summary = QStringLiteral("同期で別々に変更された日の版を見比べ、一つにする"),
        .options = {{QStringLiteral("--keep"), CommandOption::Value},
                    {QStringLiteral("--merge"), CommandOption::Flag},
                    {QStringLiteral("--apply"), CommandOption::Flag},
                    {QStringLiteral("--password-file"), CommandOption::Value}},
        .help =
            QStringLiteral(
                "使い方: velmora-tool conflicts [--merge | --keep FILE] [--apply] [--password-file "
                "FILE]\n"
                "                              [yyyy-mm-dd...]\n"
                "\n"
                "同期ソフトが二つのコンピュータで別々に変更された日に残した競合コピー（Syncthing "
                "の\n"
                "yymmdd.sync-conflict-*.dia、Nextcloud と Dropbox の yymmdd (... conflicted copy "
                "...).dia）\n"
                "を日ごとに一覧にし、この日のファイルとの違いを表示します。日付を指定すると、その日"
                "だけを\n"
                "扱います。--apply を付けないときは、何をするかを表示するだけで何も変えません。\n"
                "\n"
                "  --merge               "
                "すべての版の内容を、古い変更から順に区切りの行を挟んで一つの\n"
                "                        日記にし、競合コピーを削除する\n"
                "  --keep FILE           "
                "FILE（一覧に出たファイル名）の版だけをその日の日記として残し、\n"
                "                        ほかの版を削除する\n"
                "  --apply               "
                "実際に変更する（ウィンドウが開いている間は実行できません）\n"
                "  --password-file FILE  パスワードを読むファイル\n"
                "\n") +
            help::kPasswords + QStringLiteral("\n") + help::kCommon,
        .run = runConflicts,
    };
    return command;
}

}  // namespace velmora::tool
