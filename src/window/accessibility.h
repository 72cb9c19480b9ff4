// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

// Lets screen readers see the window as what it is: the top level as a frame, not a bare
// pane, and the calendar's day grid as a table of named days (the full date, and whether it
// is today and has an entry) instead of bare numbers. Installed once, before the window's
// controls are made; later calls do nothing.
void installAccessibility();

}  // namespace velmora
