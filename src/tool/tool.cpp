// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/tool.h"

#include <QDir>

#include "common/program_version.h"
#include "tool/commands.h"
#include "tool/exit_status.h"
#include "tool/tool_help.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

namespace {

struct Command {
    QString name;
    QStringList options;  // besides --diary
    const QString* help;
    int (*run)(const CommandContext&);
};

const QList<Command>& commands() {
    static const QList<Command> list{
        {QStringLiteral("search"),
         {QStringLiteral("--ignore-width"), QStringLiteral("--password-file")},
         &help::kSearch,
         runSearch},
        {QStringLiteral("export"),
         {QStringLiteral("--format"), QStringLiteral("--to"), QStringLiteral("--force"),
          QStringLiteral("--password-file")},
         &help::kExport,
         runExport},
        {QStringLiteral("import"), {QStringLiteral("--password-file")}, &help::kImport, runImport},
        {QStringLiteral("repassword"),
         {QStringLiteral("--apply"), QStringLiteral("--since"), QStringLiteral("--until"),
          QStringLiteral("--password-file"), QStringLiteral("--new-password-file")},
         &help::kRepassword,
         runRepassword},
        {QStringLiteral("check"), {}, &help::kCheck, runCheck},
        {QStringLiteral("stats"), {}, &help::kStats, runStats},
        {QStringLiteral("on-this-day"),
         {QStringLiteral("--password-file")},
         &help::kOnThisDay,
         runOnThisDay},
    };
    return list;
}

const QSet<QString> kValueOptions{
    QStringLiteral("--diary"),
    QStringLiteral("--format"),
    QStringLiteral("--to"),
    QStringLiteral("--password-file"),
    QStringLiteral("--new-password-file"),
    QStringLiteral("--since"),
    QStringLiteral("--until"),
};

void fail(ToolIo& io, const QString& message) {
    io.err(QStringLiteral("velmora-tool: ") + message);
}

}  // namespace

int runTool(const QStringList& words, ToolIo& io) {
    if (words == QStringList{QStringLiteral("--version")}) {
        io.out(QStringLiteral("velmora-tool %1\n").arg(QLatin1String(kProgramVersion)));
        return exit_status::kOk;
    }
    const ParseResult parsed = parseToolArgs(words, kValueOptions);
    const ToolArgs& args = parsed.args;
    if (args.command.isEmpty() || args.command == u"help") {
        // "velmora-tool help search" is "velmora-tool search --help".
        const QString about = args.command.isEmpty() ? QString() : args.positionals.value(0);
        for (const Command& c : commands())
            if (c.name == about) {
                io.out(*c.help);
                return exit_status::kOk;
            }
        if (args.help || args.command == u"help") {
            io.out(help::kTool);
            return exit_status::kOk;
        }
        if (!parsed.error.isEmpty()) fail(io, parsed.error);
        fail(io, texts::kNoCommand);
        return exit_status::kUsage;
    }
    const Command* command = nullptr;
    for (const Command& c : commands())
        if (c.name == args.command) command = &c;
    if (!command) {
        fail(io, texts::kUnknownCommand.arg(args.command));
        return exit_status::kUsage;
    }
    if (args.help) {
        io.out(*command->help);
        return exit_status::kOk;
    }
    if (!parsed.error.isEmpty()) {
        fail(io, parsed.error + texts::kSeeHelp.arg(command->name));
        return exit_status::kUsage;
    }
    for (const QString& option :
         args.flags + QSet<QString>(args.values.keyBegin(), args.values.keyEnd()))
        if (option != u"--diary" && !command->options.contains(option)) {
            fail(io, texts::kUnknownOption.arg(option) + texts::kSeeHelp.arg(command->name));
            return exit_status::kUsage;
        }

    const QString diary = args.values.contains(QStringLiteral("--diary"))
                              ? args.value(QStringLiteral("--diary"))
                              : io.currentFolder();
    const CommandContext context{io, args, QDir(io.currentFolder()).absoluteFilePath(diary)};
    return command->run(context);
}

}  // namespace velmora::tool
