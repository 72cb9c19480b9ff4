// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

namespace velmora {

// The X server going away under the program (the session died, the server was killed): Qt's
// X11 platform finds the broken connection while it dispatches events, writes a warning and
// ends the process at once with exit(1), so no close handler would run and the entry on screen
// would be lost. The warning is the last thing Qt does before that exit, on the window's thread
// and with every object still alive, so it is where the program can still save: while this is
// installed, `onLoss` runs there. It must end the process itself; if it returns, Qt's exit
// follows. An empty function calls nothing.
void callOnDisplayLoss(std::function<void()> onLoss);

// True for the warning with which Qt's X11 platform ends the process.
bool isDisplayLossWarning(const QString& message);

}  // namespace velmora
