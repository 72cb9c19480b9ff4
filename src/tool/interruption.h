// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora::tool {

// Ctrl+C (SIGINT), SIGTERM and SIGHUP while a command works. The first one is only noted: the
// command stops before its next day, puts away what it had begun (an export's staging folder
// with the days in plain text), says how far it came and ends with 128 + the signal's number.
// A second one ends the tool at once, as the signal does by default.
void watchForInterruptions();

// The signal that asked the tool to stop, or 0.
int interruptionSignal();

}  // namespace velmora::tool
