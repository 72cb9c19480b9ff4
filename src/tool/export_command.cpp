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

// txt and md: a folder of files, which appears whole or not at all.
int exportFolder(const CommandContext& context, Format format, const QString& to,
                 const QList<ExportedDay>& days) {
    StagedFolder folder;
    QString error;
    switch (folder.open(to, context.args.flags.contains(QStringLiteral("--force")), &error)) {
        case StagedFolder::Opened::Ready:
            break;
        case StagedFolder::Opened::Taken:
            context.fail(texts::kExportTargetTaken.arg(native(to)));
            return exit_status::kWriteFailed;
        case StagedFolder::Opened::NotAFolder:
            context.fail(texts::kExportTargetIsFile.arg(native(to)));
            return exit_status::kWriteFailed;
        case StagedFolder::Opened::Failed:
            context.fail(texts::kExportFailed.arg(native(to), error));
            return exit_status::kWriteFailed;
    }
    QList<StagedFolder::File> files;
    if (format == Format::Txt) {
        files.reserve(days.size());
        for (const ExportedDay& day : days)
            files.append({plainTextFileName(day.date), plainTextFile(day.text)});
    } else {
        for (qsizetype i = 0; i < days.size();) {
            qsizetype end = i;
            const QDate first = days[i].date;
            while (end < days.size() && days[end].date.year() == first.year() &&
                   days[end].date.month() == first.month())
                ++end;
            files.append({markdownFileName(first), markdownMonth(days.mid(i, end - i))});
            i = end;
        }
    }
    bool ok = folder.add(files, &error);
    ok = ok && folder.commit(&error);
    if (!ok) {
        context.fail(texts::kExportFailed.arg(native(to), error));
        return exit_status::kWriteFailed;
    }
    return exit_status::kOk;
}

// html and json: one file, written atomically.
int exportFile(const CommandContext& context, Format format, const QString& to,
               const QList<ExportedDay>& days) {
    const QFileInfo info(to);
    if (info.isDir()) {
        context.fail(texts::kExportTargetIsFolder.arg(native(to)));
        return exit_status::kWriteFailed;
    }
    if ((info.exists() || info.isSymLink()) &&
        !context.args.flags.contains(QStringLiteral("--force"))) {
        context.fail(texts::kExportTargetTaken.arg(native(to)));
        return exit_status::kWriteFailed;
    }
    QByteArray content;
    if (format == Format::Html) {
        content = htmlPage(days);
    } else {
        for (const ExportedDay& day : days) content += jsonLine(day);
    }
    QString error;
    if (!writeFileAtomically(info.absoluteFilePath(), content, &error, 0600)) {
        context.fail(texts::kExportFailed.arg(native(to), error));
        return exit_status::kWriteFailed;
    }
    return exit_status::kOk;
}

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

    // Refused before any password is asked; checked again when the files are written.
    const bool force = args.flags.contains(QStringLiteral("--force"));
    const QFileInfo target(to);
    const bool folderFormat = *format == Format::Txt || *format == Format::Md;
    if (!force &&
        (folderFormat ? target.isDir() && !QDir(to).isEmpty(QDir::AllEntries | QDir::Hidden |
                                                            QDir::System | QDir::NoDotAndDotDot)
                      : target.exists() && !target.isDir())) {
        context.fail(texts::kExportTargetTaken.arg(native(to)));
        return exit_status::kWriteFailed;
    }

    int status = exit_status::kOk;
    const auto days = context.dayFiles(&status);
    if (!days) return status;
    QList<std::int32_t> passwords;
    if (!days->isEmpty()) {
        const auto given = context.passwords(&status);
        if (!given) return status;
        passwords = *given;
    }

    QList<ExportedDay> exported;
    exported.reserve(days->size());
    const int leftOut =
        forEachOpenedDay(context, *days, passwords, [&](const DayFile& day, OpenedDay&& opened) {
            exported.append({day.date, opened.entryText()});
        });
    status = folderFormat ? exportFolder(context, *format, to, exported)
                          : exportFile(context, *format, to, exported);
    if (status != exit_status::kOk) return status;
    context.io.out(texts::kExported.arg(exported.size()).arg(native(to)));
    return leftOut == 0 ? exit_status::kOk : exit_status::kIncomplete;
}

}  // namespace velmora::tool
