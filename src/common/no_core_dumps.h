// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

// Makes the process undumpable, first thing at start: a crash then writes no core file, which
// would land in the working directory (the diary folder) holding the entry on screen and the
// password in the clear; and no other process of the same user can read its memory through
// /proc or a debugger. Nothing is lost: the diary keeps no log, and a crash report is no use
// when it carries someone's diary.
void keepOutOfCoreDumps();

}  // namespace velmora
