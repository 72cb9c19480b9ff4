// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/diary_lock.h"

namespace velmora {

// The window holds the diary's lock for its whole run, the same lock the command-line tool takes
// while it writes.
using SingleInstanceLock = DiaryLock;

}  // namespace velmora
