// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/no_core_dumps.h"

#include <sys/prctl.h>

namespace velmora {

void keepOutOfCoreDumps() { ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); }

}  // namespace velmora
