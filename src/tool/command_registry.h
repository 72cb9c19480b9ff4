// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include "tool/command.h"

namespace velmora::tool {

// Every command, in the order the overview lists them.
const QList<const Command*>& toolCommands();

// The command of that name, or null.
const Command* commandNamed(const QString& name);

// Every option that takes a value, of any command, and --diary: the words are split before the
// command is known.
QSet<QString> valueOptions();

}  // namespace velmora::tool
