// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace velmora::tool {

// The words of a command line: the command, its options and what stands after them.
struct ToolArgs {
    QString command;
    QStringList positionals;
    QHash<QString, QString> values;  // options with a value, by name ("--to" -> "out")
    QSet<QString> flags;             // options without one ("--force")
    bool help = false;

    bool has(const QString& option) const {
        return flags.contains(option) || values.contains(option);
    }
    QString value(const QString& option) const { return values.value(option); }
};

struct ParseResult {
    ToolArgs args;
    QString error;  // empty when the words were read
};

// Splits the command line (without the program's name): the first word that is not an option is
// the command. "--name value" and "--name=value" are both read for the options in
// `valueOptions`; every other option is a flag. After "--" every word stands as it is. -h and
// --help ask for help. An option with a value may be given once. Which options a command accepts is
// checked by the caller.
ParseResult parseToolArgs(const QStringList& words, const QSet<QString>& valueOptions);

}  // namespace velmora::tool
