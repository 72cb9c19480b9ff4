// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-tool: the diary from the terminal. Search, export, import, change passwords, check and
// count a whole diary folder, through the same storage as the window.

#include <langinfo.h>

#include <QCoreApplication>
#include <QStringList>
#include <clocale>

#include "common/no_core_dumps.h"
#include "tool/command_line_bytes.h"
#include "tool/exit_status.h"
#include "tool/interruption.h"
#include "tool/terminal_io.h"
#include "tool/tool.h"

int main(int argc, char** argv) {
    velmora::keepOutOfCoreDumps();
    std::setlocale(LC_ALL, "");
    // Read from the bytes themselves: Qt reads every argument as UTF-8, whatever the locale,
    // and a name that is not UTF-8 would lose its bytes.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i) arguments << QByteArray(argv[i]);
    const auto commandLine = velmora::tool::readCommandLine(arguments, ::nl_langinfo(CODESET));
    QCoreApplication app(argc, argv);
    velmora::tool::watchForInterruptions();
    velmora::tool::TerminalIo io;
    if (!commandLine.error.isEmpty()) {
        io.err(QStringLiteral("velmora-tool: ") + commandLine.error);
        return velmora::tool::exit_status::kUsage;
    }
    return velmora::tool::runTool(commandLine.words, io);
}
