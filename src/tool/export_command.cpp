// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/atomic_file.h"
#include "tool/command.h"
#include "tool/day_walk.h"
#include "tool/exit_status.h"
#include "tool/export_formats.h"
#include "tool/export_leftovers.h"
#include "tool/staged_folder.h"
#include "tool/tool_help.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

namespace {

// Writes the diary's days out as text, Markdown, HTML or JSON. The run checks its arguments, lists
// the days, rules out the data folder, clears leftovers and checks the target, and only then asks
// for passwords. From there the format picks one of two paths: txt and md hand finished files to a
// StagedFolder, html and json pass through a StreamedExport. On both paths a commit at the end
// follows the check for an interrupt, and the exit status tells whether days were left out.
enum class Format { Txt, Md, Html, Json };

// The match is exact, case included: "html" is taken, "HTML" gives no format and ends the run as a
// usage error.
std::optional<Format> formatOf(const QString& name) {
    if (name == u"txt") return Format::Txt;
    if (name == u"md") return Format::Md;
    if (name == u"html") return Format::Html;
    if (name == u"json") return Format::Json;
    return std::nullopt;
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Whether the target is the data folder or lies inside it, by way of links too: an export there
// would stand among the day files, or replace one.
bool isInsideDataFolder(const QString& target, const QString& dataFolder) {
    struct stat data {};
    if (::stat(QFile::encodeName(dataFolder).constData(), &data) != 0) return false;
    // Climbs from the target to the root. Parts that do not exist yet fail the stat and are passed
    // over, so a new folder below the data folder is still recognised by its existing parent.
    for (QString path = QDir::cleanPath(target);;) {
        struct stat st {};
        // Device and inode together identify a folder whatever path or link leads to it, which
        // comparing path strings would miss.
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_dev == data.st_dev &&
            st.st_ino == data.st_ino)
            return true;
        const QString parent = QFileInfo(path).path();
        // The root is its own parent, which ends the climb.
        if (parent == path) return false;
        path = parent;
    }
}

// Whether the export may go to its target; named when it may not. Checked before any password
// is asked.
CommandResult<void> targetIsFree(const CommandContext& context, bool folderFormat,
                                 const QString& to, StagedFolder* folder) {
    const bool force = context.args.flags.contains(QStringLiteral("--force"));
    const int refused = exit_status::kWriteFailed;
    if (!folderFormat) {
        const QFileInfo info(to);
        // A folder is refused even with --force, which only allows replacing a file.
        if (info.isDir()) return stopWith(refused, texts::kExportTargetIsFolder.arg(native(to)));
        // exists() follows links and is false for a dangling one, so the link itself is asked for
        // too.
        if ((info.exists() || info.isSymLink()) && !force)
            return stopWith(refused, texts::kExportTargetTaken.arg(native(to)));
        return {};
    }
    // Opening the staged folder is itself the check here, so on success the caller's folder is
    // ready to take files.
    const auto opened = folder->open(to, force);
    if (opened) return {};
    switch (opened.error().kind) {
        case StagedFolder::Refusal::Taken:
            return stopWith(refused, texts::kExportTargetTaken.arg(native(to)));
        case StagedFolder::Refusal::NotAFolder:
            return stopWith(refused, texts::kExportTargetIsFile.arg(native(to)));
        case StagedFolder::Refusal::Failed:
            break;
    }
    return stopWith(refused, texts::kExportFailed.arg(native(to), opened.error().reason));
}

// The page or the lines of a one-file export, written as the days come and put in place whole
// at the end, as a file is replaced atomically.
class StreamedExport final {
public:
    Result<void> open(const QString& to, bool html) {
        html_ = html;
        if (auto opened = file_.open(to, 0600); !opened) return opened;
        // The head only goes into the buffer; it reaches the file with the first flush.
        if (html_) buffer_ = htmlHead();
        return {};
    }
    void add(const ExportedDay& day) {
        buffer_ += html_ ? htmlArticle(day) : jsonLine(day);
        // The whole buffer goes out once it holds 65536 bytes or more: 65000 waiting and an
        // article of 1000 make one write of 66000.
        if (buffer_.size() >= kPiece) flush();
    }
    Result<void> commit() {
        if (html_) buffer_ += htmlFoot();
        flush();
        // With a piece lost the file would have a gap, so it is not committed and the first error
        // is reported.
        if (!failure_.isEmpty()) return Failure{failure_};
        const auto committed = file_.commit();
        if (!committed) return Failure{committed.error().reason};
        return {};
    }

private:
    static constexpr qsizetype kPiece = 1 << 16;
    void flush() {
        // After a failed write later pieces are dropped, not appended behind the gap; the buffer
        // is emptied either way, so it cannot keep growing.
        if (failure_.isEmpty()) {
            const auto appended = file_.append(buffer_);
            if (!appended) failure_ = appended.error();
        }
        buffer_.clear();
    }

    AtomicFileWriter file_;
    QByteArray buffer_;
    QString failure_;  // the first write that failed
    bool html_ = false;
};

}  // namespace

int runExport(const CommandContext& context) {
    const ToolArgs& args = context.args;
    if (!args.positionals.isEmpty()) {
        context.fail(texts::kUnexpectedArgument.arg(args.positionals.first()));
        return exit_status::kUsage;
    }
    // An empty value counts as a missing one, and the first option found missing is the one named.
    for (const QString& option : {QStringLiteral("--format"), QStringLiteral("--to")}) {
        if (args.value(option).isEmpty()) {
            context.fail(texts::kMissingArgument.arg(option));
            return exit_status::kUsage;
        }
    }
    const auto format = formatOf(args.value(QStringLiteral("--format")));
    if (!format) {
        context.fail(texts::kBadFormat.arg(args.value(QStringLiteral("--format"))));
        return exit_status::kUsage;
    }
    // A relative path starts from the caller's folder: "out.html" in /home/me becomes
    // /home/me/out.html. The climb in isInsideDataFolder needs an absolute path to reach the real
    // parents.
    const QString to =
        QDir(context.io.currentFolder()).absoluteFilePath(args.value(QStringLiteral("--to")));
    const bool folderFormat = *format == Format::Txt || *format == Format::Md;

    const auto days = context.dayFiles();
    if (!days) return context.fail(days.error());
    if (isInsideDataFolder(to, dataFolderOf(context.diaryFolder))) {
        context.fail(texts::kExportIntoDataFolder.arg(native(to)));
        return exit_status::kUsage;
    }
    // This deletes files, so it comes after the target is known to lie outside the data folder.
    for (const QString& removed : removeExportLeftovers(to, !folderFormat))
        context.fail(texts::kExportLeftoverRemoved.arg(native(removed)));
    // Opened only for txt and md. It has to outlive the walk, which adds files to it, and the
    // commit after it.
    StagedFolder folder;
    if (const auto target = targetIsFree(context, folderFormat, to, &folder); !target)
        return context.fail(target.error());
    QList<std::int32_t> passwords;
    // A diary without days asks for no password and still gets its export, for html a page of head
    // and foot.
    if (!days->isEmpty()) {
        const auto given = context.passwords();
        if (!given) return context.fail(given.error());
        passwords = *given;
    }

    // A page or a list of lines goes to its file as each day is read, so that no format holds the
    // whole diary in memory.
    StreamedExport streamed;
    if (!folderFormat) {
        const auto opened = streamed.open(to, *format == Format::Html);
        if (!opened) {
            context.fail(texts::kExportFailed.arg(native(to), opened.error()));
            return exit_status::kWriteFailed;
        }
    }
    // Text files go to the folder as each day is read; a month's file once its last day is.
    QList<ExportedDay> kept;
    qsizetype exported = 0;
    // Writes the collected month, named after its first day, and empties the list for the next
    // one. Does nothing for the other formats or when no day is waiting.
    auto monthDone = [&] {
        if (*format == Format::Md && !kept.isEmpty())
            folder.add(markdownFileName(kept.first().date), markdownMonth(kept));
        if (*format == Format::Md) kept.clear();
    };
    const int leftOut =
        forEachOpenedDay(context, *days, passwords, [&](const DayFile& day, OpenedDay&& opened) {
            ++exported;
            if (*format == Format::Txt) {
                folder.add(plainTextFileName(day.date), plainTextFile(opened.entryText()));
                return;
            }
            if (!folderFormat) {
                streamed.add({day.date, opened.entryText()});
                return;
            }
            // Relies on the days of a month following each other. With 2000-05-31 kept, the
            // arrival of 2000-06-01 writes 2000-05.md before June's first day is added. The year
            // is compared too, so May 2000 and May 2001 stay apart.
            if (*format == Format::Md && !kept.isEmpty() &&
                (kept.first().date.year() != day.date.year() ||
                 kept.first().date.month() != day.date.month()))
                monthDone();
            kept.append({day.date, opened.entryText()});
        });
    // The walk returns normally after an interrupt, so this must come before any commit, or a
    // partial export would be put in place as if complete.
    if (context.interrupted()) {
        // The staging folder goes with `folder`; nothing was written to the target.
        context.fail(texts::kExportInterrupted.arg(native(to)));
        return context.endInterrupted();
    }
    // No later day follows to trigger the last month, so it is written here.
    monthDone();

    const auto committed = folderFormat ? folder.commit() : streamed.commit();
    const bool written = committed.ok();
    const QString error = written ? QString() : committed.error();
    // A folder commit can fail with some files already in place, so the message lists the replaced
    // ones and counts both parts: of 12 files with 5 moved, 7 are still missing.
    if (!written && !folder.moved().isEmpty()) {
        QStringList replaced;
        for (const QString& name : folder.replaced()) replaced << native(to + u'/' + name);
        context.fail(texts::kExportPartlyDone.arg(native(to), error)
                         .arg(folder.moved().size())
                         .arg(replaced.isEmpty() ? texts::kNone : replaced.join(u'\n'))
                         .arg(folder.fileCount() - folder.moved().size()));
        return exit_status::kWriteFailed;
    }
    if (!written) {
        context.fail(texts::kExportFailed.arg(native(to), error));
        return exit_status::kWriteFailed;
    }
    context.io.out(texts::kExported.arg(exported).arg(native(to)));
    // Days left out do not stop the export; they only change the status, so a script can tell a
    // complete export from a partial one.
    return leftOut == 0 ? exit_status::kOk : exit_status::kIncomplete;
}

const Command& exportCommand() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Command command{
        .name = QStringLiteral("export"),
        .arguments = QString(),
        .summary = QStringLiteral("日記を txt、md、html、json に書き出す"),
        .options = {{QStringLiteral("--format"), CommandOption::Value},
                    {QStringLiteral("--to"), CommandOption::Value},
                    {QStringLiteral("--force")},
                    {QStringLiteral("--password-file"), CommandOption::Value}},
        .help =
            QStringLiteral(
                "使い方: velmora-tool export --format txt|md|html|json --to PATH [--force]\n"
                "                           [--password-file FILE]\n"
                "\n"
                "開ける日をすべて UTF-8 で書き出します。\n"
                "  txt   PATH のフォルダに1日1ファイル（yyyy-mm-dd.txt）。import で取り込めます\n"
                "  md    PATH のフォルダに1か月1ファイル（yyyy-mm.md）、日ごとに見出し\n"
                "  html  PATH に印刷用の1ページ（ブラウザから PDF に印刷できます）\n"
                "  json  PATH に1日1行の JSON（{\"date\":\"yyyy-mm-dd\",\"text\":\"...\"}）\n"
                "\n"
                "PATH "
                "に既にあるものは上書きしません。既に中身のあるフォルダや既存のファイルへの書き出し"
                "は、\n"
                "何も変えずに失敗します。--force "
                "を付けると同じ名前のファイルを置き換えます（先にすべての\n"
                "名前を確かめ、同じ名前のフォルダがあれば何も移さずに失敗します）。データ用フォルダ"
                "の中へは"
                "\n"
                "書き出せません。md では Markdown "
                "の記号をエスケープし、日記の各行を1行に保ちます。\n"
                "Ctrl+C "
                "で止めると書き出し先は元のままです。強制終了で残った途中のもの（.PATH.export-"
                "XXXXXX\n"
                "など、平文）は、次に同じ書き出し先へ書き出すときに削除します。\n"
                "\n") +
            help::kPasswords + QStringLiteral("\n") + help::kCommon,
        .run = runExport,
    };
    return command;
}

}  // namespace velmora::tool
