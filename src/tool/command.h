// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include "tool/command_context.h"

namespace velmora::tool {

// An option a command takes besides --diary and --help.
struct CommandOption {
    enum Kind { Flag, Value };
    QString name;      // "--to"
    Kind kind = Flag;  // a Value option reads the next word ("--to out") or "--to=out"
};

// One velmora-tool command as its own *_command.cpp declares it: everything the command line,
// the overview and its --help need to know of it.
struct Command {
    QString name;       // the word on the command line: "search"
    QString arguments;  // what follows it in the overview's list: "TEXT"
    QString summary;    // its line in the overview
    QList<CommandOption> options;
    QString help;                                 // what `velmora-tool NAME --help` prints
    int (*run)(const CommandContext&) = nullptr;  // gives the exit status (exit_status.h)

    bool takes(const QString& option) const {
        for (const CommandOption& o : options)
            if (o.name == option) return true;
        return false;
    }
};

}  // namespace velmora::tool
