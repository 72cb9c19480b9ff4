// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include "tool/tool_io.h"

namespace velmora::tool {

// Runs one velmora-tool command line (without the program's name) and gives its exit status.
int runTool(const QStringList& words, ToolIo& io);

}  // namespace velmora::tool
