// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-tool: the diary from the terminal. Search, export, import, change passwords, check and
// count a whole diary folder, through the same storage as the window.

#include <QCoreApplication>
#include <QStringList>

#include "common/no_core_dumps.h"
#include "tool/interruption.h"
#include "tool/terminal_io.h"
#include "tool/tool.h"

int main(int argc, char** argv) {
    velmora::keepOutOfCoreDumps();
    QCoreApplication app(argc, argv);
    QStringList words = QCoreApplication::arguments();
    words.removeFirst();
    velmora::tool::watchForInterruptions();
    velmora::tool::TerminalIo io;
    return velmora::tool::runTool(words, io);
}
