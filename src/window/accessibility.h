// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

// Lets screen readers see the window as what it is: the top level as a frame, not a bare
// pane, and the calendar's day grid as a table of named days (the full date, and whether it
// is today and has an entry) instead of bare numbers. Installed once, before the window's
// controls are made; later calls do nothing.
void installAccessibility();

// The number by which a screen reader knows a cell of the calendar's day grid, from the cell's
// row and column in the grid (row 0 holds the day names): the grid itself numbers the cell it
// moves the focus to so, row by row, with a place before each row and a row before the first
// for its header views, which the calendar hides. Those places hold nothing.
int calendarGridChildIndex(int row, int column);

}  // namespace velmora
