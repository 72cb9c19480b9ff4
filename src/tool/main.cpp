// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-tool: the diary from the terminal. Search, export, import, change passwords, check and
// count a whole diary folder, through the same storage as the window.

#include <QCoreApplication>
#include <QStringList>

#include "tool/terminal_io.h"
#include "tool/tool.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList words = QCoreApplication::arguments();
    words.removeFirst();
    velmora::tool::TerminalIo io;
    return velmora::tool::runTool(words, io);
}
