// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tool/command_context.h"

// The commands of velmora-tool; each gives its exit status (see exit_status.h).
namespace velmora::tool {

int runSearch(const CommandContext& context);
int runExport(const CommandContext& context);
int runImport(const CommandContext& context);
int runRepassword(const CommandContext& context);
int runCheck(const CommandContext& context);
int runConflicts(const CommandContext& context);
int runStats(const CommandContext& context);
int runOnThisDay(const CommandContext& context);

}  // namespace velmora::tool
