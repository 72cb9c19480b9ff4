// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFileInfo>

#include "common/atomic_file.h"
#include "tool/commands.h"
#include "tool/day_walk.h"
#include "tool/exit_status.h"
#include "tool/export_formats.h"
#include "tool/staged_folder.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

namespace {

enum class Format { Txt, Md, Html, Json };

std::optional<Format> formatOf(const QString& name) {
    if (name == u"txt") return Format::Txt;
    if (name == u"md") return Format::Md;
    if (name == u"html") return Format::Html;
    if (name == u"json") return Format::Json;
    return std::nullopt;
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Whether the export may go to its target; named when it may not. Checked before any password
// is asked.
bool targetIsFree(const CommandContext& context, bool folderFormat, const QString& to,
                  StagedFolder* folder) {
    const bool force = context.args.flags.contains(QStringLiteral("--force"));
    if (!folderFormat) {
        const QFileInfo info(to);
        if (info.isDir()) {
            context.fail(texts::kExportTargetIsFolder.arg(native(to)));
            return false;
        }
        if ((info.exists() || info.isSymLink()) && !force) {
            context.fail(texts::kExportTargetTaken.arg(native(to)));
            return false;
        }
        return true;
    }
    QString error;
    switch (folder->open(to, force, &error)) {
        case StagedFolder::Opened::Ready:
            return true;
        case StagedFolder::Opened::Taken:
            context.fail(texts::kExportTargetTaken.arg(native(to)));
            break;
        case StagedFolder::Opened::NotAFolder:
            context.fail(texts::kExportTargetIsFile.arg(native(to)));
            break;
        case StagedFolder::Opened::Failed:
            context.fail(texts::kExportFailed.arg(native(to), error));
            break;
    }
    return false;
}

// The page or the lines of a one-file export, written as the days come and put in place whole
// at the end, as a file is replaced atomically.
class StreamedExport final {
public:
    bool open(const QString& to, bool html, QString* error) {
        html_ = html;
        if (!file_.open(to, 0600, error)) return false;
        if (html_) buffer_ = htmlHead();
        return true;
    }
    void add(const ExportedDay& day) {
        buffer_ += html_ ? htmlArticle(day) : jsonLine(day);
        if (buffer_.size() >= kPiece) flush();
    }
    bool commit(QString* error) {
        if (html_) buffer_ += htmlFoot();
        flush();
        if (!failure_.isEmpty()) {
            *error = failure_;
            return false;
        }
        return file_.commit(error);
    }

private:
    static constexpr qsizetype kPiece = 1 << 16;
    void flush() {
        if (failure_.isEmpty()) file_.append(buffer_, &failure_);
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
    const QString to =
        QDir(context.io.currentFolder()).absoluteFilePath(args.value(QStringLiteral("--to")));
    const bool folderFormat = *format == Format::Txt || *format == Format::Md;

    int status = exit_status::kOk;
    const auto days = context.dayFiles(&status);
    if (!days) return status;
    StagedFolder folder;
    if (!targetIsFree(context, folderFormat, to, &folder)) return exit_status::kWriteFailed;
    QList<std::int32_t> passwords;
    if (!days->isEmpty()) {
        const auto given = context.passwords(&status);
        if (!given) return status;
        passwords = *given;
    }

    // A page or a list of lines goes to its file as each day is read, so that no format holds the
    // whole diary in memory.
    StreamedExport streamed;
    if (!folderFormat) {
        QString error;
        if (!streamed.open(to, *format == Format::Html, &error)) {
            context.fail(texts::kExportFailed.arg(native(to), error));
            return exit_status::kWriteFailed;
        }
    }
    // Text files go to the folder as each day is read; a month's file once its last day is.
    QList<ExportedDay> kept;
    qsizetype exported = 0;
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
            if (*format == Format::Md && !kept.isEmpty() &&
                (kept.first().date.year() != day.date.year() ||
                 kept.first().date.month() != day.date.month()))
                monthDone();
            kept.append({day.date, opened.entryText()});
        });
    monthDone();

    QString error;
    bool written = false;
    if (folderFormat) {
        written = folder.commit(&error);
    } else {
        written = streamed.commit(&error);
    }
    if (!written) {
        context.fail(texts::kExportFailed.arg(native(to), error));
        return exit_status::kWriteFailed;
    }
    context.io.out(texts::kExported.arg(exported).arg(native(to)));
    return leftOut == 0 ? exit_status::kOk : exit_status::kIncomplete;
}

}  // namespace velmora::tool
