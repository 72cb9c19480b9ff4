# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the month calendar's days are on screen, found from a picture of the window.

The calendar stands where the window was drawn: 120, 720 twips from the inner area's corner,
2070 x 2220 twips, that is 8, 48 and 138 x 148 pixels at 15 twips a pixel. Its top is the
navigation bar, painted in the selection colour; below it a table of seven columns and seven
rows: the weekday names, then six weeks. The selected day is the one other patch of the selection
colour. Knowing which day is selected, every other day of the table follows from its offset.
"""

import datetime

TWIPS_PER_PIXEL = 15
DRAWN_TWIPS = (120, 720, 2070, 2220)
COLUMNS = 7
ROWS = 7  # the weekday names and six weeks


def _near(a, b, tolerance=24):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class CalendarGrid:
    def __init__(self, picture):
        left, top, width, height = (v // TWIPS_PER_PIXEL for v in DRAWN_TWIPS)
        self.left, self.width = left, width
        self.selection_colour = picture.pixel(left + 1, top + 1)
        # The navigation bar: the rows, from the top, that are mostly the selection colour.
        bar_bottom = top
        while bar_bottom < top + height // 2 and self._share(picture, bar_bottom) > 0.5:
            bar_bottom += 1
        if bar_bottom - top < 10:
            raise RuntimeError(
                f"no navigation bar at the calendar's place ({left}, {top}): colour "
                f"{self.selection_colour}, {bar_bottom - top} rows")
        self.table_top = bar_bottom
        self.table_bottom = top + height
        self.cell_width = width / COLUMNS
        self.cell_height = (self.table_bottom - self.table_top) / ROWS

    def _share(self, picture, y):
        hits = sum(_near(picture.pixel(x, y), self.selection_colour)
                   for x in range(self.left, self.left + self.width))
        return hits / self.width

    def selected_cell(self, picture):
        """(row, column) of the selected day, row 1 being the first week; None when no day is
        shown selected."""
        xs, ys = [], []
        for y in range(self.table_top + 1, self.table_bottom):
            for x in range(self.left, self.left + self.width):
                if _near(picture.pixel(x, y), self.selection_colour, tolerance=8):
                    xs.append(x)
                    ys.append(y)
        if len(xs) < 40:
            return None
        centre_x, centre_y = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
        return (int((centre_y - self.table_top) / self.cell_height),
                int((centre_x - self.left) / self.cell_width))

    def centre(self, row, column):
        """The point of the window's inner area at the middle of a cell."""
        return (round(self.left + (column + 0.5) * self.cell_width),
                round(self.table_top + (row + 0.5) * self.cell_height))


class ShownMonth:
    """The days of the calendar's table, placed from the selected day's cell."""

    def __init__(self, grid, selected_day, selected_cell):
        self.grid = grid
        row, column = selected_cell
        expected_column = (selected_day.isoweekday() % 7)  # Sunday first
        if column != expected_column or not 1 <= row < ROWS:
            raise RuntimeError(
                f"the selected day {selected_day} is drawn in row {row}, column {column}; "
                f"a week starting on Sunday puts it in column {expected_column}")
        self._first_shown = selected_day - datetime.timedelta(days=(row - 1) * 7 + column)

    def cell_of(self, day):
        offset = (day - self._first_shown).days
        if not 0 <= offset < (ROWS - 1) * COLUMNS:
            raise ValueError(f"{day} is not in the month shown")
        return 1 + offset // COLUMNS, offset % COLUMNS

    def day_at(self, cell):
        row, column = cell
        return self._first_shown + datetime.timedelta(days=(row - 1) * 7 + column)

    def point_of(self, day):
        return self.grid.centre(*self.cell_of(day))
