// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/command_registry.h"

namespace velmora::tool {

// The commands, each by the function its own file defines to declare it, in the order the
// overview lists them. A new command is one line here.
#define VELMORA_TOOL_COMMANDS(X) \
    X(searchCommand)             \
    X(exportCommand)             \
    X(importCommand)             \
    X(repasswordCommand)         \
    X(checkCommand)              \
    X(conflictsCommand)          \
    X(statsCommand)              \
    X(onThisDayCommand)          \
    /* a new command goes above this line */

#define VELMORA_DECLARE_COMMAND(declaration) const Command& declaration();
VELMORA_TOOL_COMMANDS(VELMORA_DECLARE_COMMAND)
#undef VELMORA_DECLARE_COMMAND

const QList<const Command*>& toolCommands() {
#define VELMORA_LIST_COMMAND(declaration) &declaration(),
    static const QList<const Command*> list{VELMORA_TOOL_COMMANDS(VELMORA_LIST_COMMAND)};
#undef VELMORA_LIST_COMMAND
    return list;
}

const Command* commandNamed(const QString& name) {
    for (const Command* command : toolCommands())
        if (command->name == name) return command;
    return nullptr;
}

QSet<QString> valueOptions() {
    QSet<QString> names{QStringLiteral("--diary")};
    for (const Command* command : toolCommands())
        for (const CommandOption& option : command->options)
            if (option.kind == CommandOption::Value) names.insert(option.name);
    return names;
}

}  // namespace velmora::tool
