// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace velmora {

// The session manager's order to end the program at the end of a logout ("die" in its
// protocol) reaches Qt as a Quit event for the application. Qt would close every window with
// it, a message box or a password prompt too, and the program would go on from where that box
// returned: a first start would make its data folder, a load would tell of a wrong password,
// and the manager would wait for a program that does not end. While this is installed, every
// Quit event for the application goes to `onDeath` first; it ends the process itself, or
// returns false to leave the event to Qt (a Quit once the window is closed, which ends the
// event loop). An empty function uninstalls it.
void callOnSessionDeath(std::function<bool()> onDeath);

}  // namespace velmora
