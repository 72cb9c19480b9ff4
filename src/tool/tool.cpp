// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/tool.h"

#include <QDir>

#include "common/file_system.h"
#include "common/program_version.h"
#include "tool/command_registry.h"
#include "tool/exit_status.h"
#include "tool/tool_help.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

namespace {

// The overview that `velmora-tool --help` prints, its list made from the commands' declarations.
QString overview() {
    QString text = help::kToolBeforeCommands;
    for (const Command* command : toolCommands()) {
        // Trimming drops the space left behind when a command declares no arguments, as stats
        // does.
        const QString usage = (command->name + u' ' + command->arguments).trimmed();
        // Pads to 22 columns but never cuts: "search TEXT" gets 11 spaces, while a longer usage
        // pushes its summary to the right.
        text += QStringLiteral("  ") + usage.leftJustified(22) + u' ' + command->summary + u'\n';
    }
    return text + help::kToolAfterCommands;
}

// Only prints the message; the exit status is up to the caller.
void fail(ToolIo& io, const QString& message) {
    io.err(QStringLiteral("velmora-tool: ") + message);
}

int runCommandLine(const QStringList& words, ToolIo& io) {
    // Compares the whole list, so --version counts only as the sole word.
    if (words == QStringList{QStringLiteral("--version")}) {
        io.out(QStringLiteral("velmora-tool %1\n").arg(QLatin1String(kProgramVersion)));
        return exit_status::kOk;
    }
    // A parse error is kept for later rather than reported here, so that a request for help is
    // still answered despite it.
    const ParseResult parsed = parseToolArgs(words, valueOptions());
    const ToolArgs& args = parsed.args;
    if (args.command.isEmpty() || args.command == u"help") {
        // "velmora-tool help search" is "velmora-tool search --help".
        const QString about = args.command.isEmpty() ? QString() : args.positionals.value(0);
        // An unknown name after help finds no command and falls through to the overview, still
        // with kOk.
        if (const Command* command = commandNamed(about)) {
            io.out(command->help);
            return exit_status::kOk;
        }
        if (args.help || args.command == u"help") {
            io.out(overview());
            return exit_status::kOk;
        }
        if (!parsed.error.isEmpty()) fail(io, parsed.error);
        fail(io, texts::kNoCommand);
        return exit_status::kUsage;
    }
    const Command* command = commandNamed(args.command);
    if (!command) {
        fail(io, texts::kUnknownCommand.arg(args.command));
        return exit_status::kUsage;
    }
    if (args.help) {
        io.out(command->help);
        return exit_status::kOk;
    }
    if (!parsed.error.isEmpty()) {
        fail(io, parsed.error + texts::kSeeHelp.arg(command->name));
        return exit_status::kUsage;
    }
    // Flags and options with values are checked as one set. --diary is let through for every
    // command because it is handled here, not by the command.
    for (const QString& option :
         args.flags + QSet<QString>(args.values.keyBegin(), args.values.keyEnd()))
        if (option != u"--diary" && !command->takes(option)) {
            fail(io, texts::kUnknownOption.arg(option) + texts::kSeeHelp.arg(command->name));
            return exit_status::kUsage;
        }

    const QString diary = args.values.contains(QStringLiteral("--diary"))
                              ? args.value(QStringLiteral("--diary"))
                              : io.currentFolder();
    // An absolute path stays as it is; a relative one is taken from the current folder, so "diary"
    // in /home/a becomes /home/a/diary.
    const CommandContext context{io, args, QDir(io.currentFolder()).absoluteFilePath(diary)};
    return command->run(context);
}

}  // namespace

// The output error can be judged only after the command has run, and it overrides whatever status
// the command returned: a caller must not take cut-off output for a success.
int runTool(const QStringList& words, ToolIo& io) {
    const int status = runCommandLine(words, io);
    if (io.outError() == 0) return status;
    fail(io, texts::kOutputFailed.arg(systemReason(io.outError())));
    return exit_status::kWriteFailed;
}

}  // namespace velmora::tool
