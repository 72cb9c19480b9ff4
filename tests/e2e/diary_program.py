# SPDX-License-Identifier: GPL-3.0-or-later
"""One run of the diary program on the private display, driven as a user would."""

import datetime
import os
import subprocess

from month_calendar import CalendarGrid, ShownMonth
from processes import wait_until

WINDOW_TITLE = "ヴェルモラ（Velmora）"
MAIN_WINDOW = "Velmora"  # a regular expression that only the main window's title matches
PROGRAM_NAME = "^ヴェルモラ$"  # the title of the program's own messages
FOLDER_MISSING = "フォルダが見つかりません"
PASSWORD_PROMPT = "^パスワード$"
PASSWORD_ERROR = "パスワードエラー"

TWIPS_PER_PIXEL = 15


def _drawn_centre(left, top, width, height):
    """Middle of a control placed in twips, as a point of the window's inner area."""
    return (round((left + width / 2) / TWIPS_PER_PIXEL), round((top + height / 2) / TWIPS_PER_PIXEL))


PASSWORD_BOX = _drawn_centre(1200, 3240, 975, 270)
FONT_SIZE_BOX = _drawn_centre(1200, 3600, 615, 270)
ENTRY_BOX_LEFT_TOP = (2280 // TWIPS_PER_PIXEL, 120 // TWIPS_PER_PIXEL)
# The smallest outer size, frame included: 9000 x 6500 twips.
MIN_OUTER = (600, 6500 / TWIPS_PER_PIXEL)


class DiaryProgram:
    """The program started in a diary folder; ended by its pid when the journey ends."""

    def __init__(self, journey, folder, label):
        self._journey = journey
        self.desktop = journey.desktop
        self.folder = folder
        self.label = label
        self.process = None
        self.log_path = os.path.join(journey.output_dir, f"{label}.log")

    def start(self, command=None, cwd=None, extra_env=None):
        """Starts the program in its folder, or command (which must end up exec'ing it, so the
        pid stays the program's) in cwd."""
        env = dict(self._journey.session.env, **(extra_env or {}))
        self.command = command or [self._journey.program]
        with open(self.log_path, "wb") as log:
            self.process = self._journey.processes.start(
                self.command, cwd=cwd or self.folder.path, env=env,
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        return self

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    # Dialogs

    def wait_window(self, title, timeout=20):
        """The one visible window of the program whose title matches, waiting for it to appear;
        a program that ends meanwhile fails the step at once, with what it wrote."""
        def shown():
            if not self.running():
                raise AssertionError(self.ended_early(f"a window titled {title!r}"))
            return self.desktop.windows(pid=self.pid, name=title)

        return wait_until(shown, timeout, what=f"a window titled {title!r} of {self.label}")[0]

    def ended_early(self, what):
        """Why the program is not there: its exit status and the end of its output."""
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                output = log.read()[-4000:]
        except OSError as error:
            output = f"(unreadable: {error})"
        return (f"{self.label} ended with status {self.process.returncode} before showing "
                f"{what}; its output, in {self.log_path}:\n{output or '(none)'}")

    def dialog(self, title, timeout=20):
        window = self.wait_window(title, timeout)
        self.desktop.activate(window)
        return window

    def visible_windows(self, title="."):
        return self.desktop.windows(pid=self.pid, name=title)

    def dismiss_message(self, title):
        """Waits for a message box and presses OK with the keyboard, as its one button."""
        window = self.dialog(title)
        self.desktop.key("Return")
        wait_until(lambda: window not in self.visible_windows() or not self.running(), 10,
                   what=f"the message {title!r} to close")

    def answer_password_prompt(self, answer):
        """Types the answer and presses Enter; None presses Escape, which cancels."""
        window = self.dialog(PASSWORD_PROMPT)
        if answer is None:
            self.desktop.key("Escape")
        else:
            self.desktop.type_text(answer)
            self.desktop.key("Return")
        wait_until(lambda: window not in self.visible_windows() or not self.running(), 10,
                   what="the password prompt to close")

    def main_window(self, timeout=20):
        window = DiaryWindow(self, self.wait_window(MAIN_WINDOW, timeout))
        window.settle()
        screen_width, screen_height = self.desktop.screen_size()

        def frame_if_centred():
            x, y, _, _ = self.desktop.geometry(window.id)
            left, _, top, _ = self.desktop.frame_extents(window.id)
            outer = window.outer_size()
            frame = (x - left, y - top, *outer)
            # A side longer than the screen starts at the screen's edge, keeping the title bar
            # and the close button on it.
            def on_side(start, length, screen):
                wanted = (screen - length) / 2 if length <= screen else 0
                return abs(start + length / 2 - (wanted + length / 2)) <= 2 and start >= 0

            centred = (on_side(frame[0], outer[0], screen_width) and
                       on_side(frame[1], outer[1], screen_height))
            return frame, centred

        # The window opens centred on the screen, its frame and close button on it. Under load
        # the window manager may frame it a moment after it is shown, and the window then
        # centres itself again by its frame; a few seconds are allowed for that.
        try:
            wait_until(lambda: frame_if_centred()[1], 5, what="the window to be centred")
        except TimeoutError:
            pass
        frame, centred = frame_if_centred()
        print(f"{self.label}: window at {self.desktop.geometry(window.id)}, frame {frame}")
        if not centred:
            raise AssertionError(f"{self.label}'s window opens at {frame} (x, y, width, height "
                                 f"of its frame), not centred on the "
                                 f"{screen_width} x {screen_height} screen")
        return window

    def exit_status(self, timeout=20):
        """Waits for the program to end; a program that hangs fails the journey."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            shown = [f"{self.desktop.title(w)!r} at {self.desktop.geometry(w)}"
                     for w in self.visible_windows()]
            raise AssertionError(f"{self.label} did not end within {timeout} s; its windows: "
                                 f"{', '.join(shown) or 'none'}") from None

    def expect_exit(self, status, timeout=20):
        got = self.exit_status(timeout)
        if got != status:
            raise AssertionError(
                f"{self.label} ended with status {got}, expected {status}; see {self.log_path}")


class DiaryWindow:
    """The main window: its calendar, boxes and frame."""

    def __init__(self, program, window_id):
        self.program = program
        self.desktop = program.desktop
        self.id = window_id
        self.selected_day = datetime.date.today()
        self._month = None

    def settle(self):
        """Waits until the window has been painted the same way as one of the two pictures before.

        The entry box's caret blinks: on a loaded machine, where a picture takes longer than
        the caret's half period, no two pictures in a row need be the same, but a finished
        window keeps showing the same two.
        """
        self.desktop.activate(self.id)
        recent = []

        def stable():
            picture = self.picture()
            digest = picture.region_digest(0, 0, picture.width, picture.height)
            same = digest in recent
            recent[:] = (recent + [digest])[-2:]
            return same

        wait_until(stable, 10, interval=0.2, what="the window to finish painting")

    def picture(self):
        return self.desktop.window_pixels(self.id)

    # Calendar

    def month(self):
        """The days on show, placed from the day the calendar shows selected."""
        if self._month is None:
            picture = self.picture()
            grid = CalendarGrid(picture)
            cell = grid.selected_cell(picture)
            if cell is None:
                raise AssertionError("the calendar shows no selected day")
            self._month = ShownMonth(grid, self.selected_day, cell)
        return self._month

    def click_day(self, day):
        """Clicks a day of the month on show. Call wait_selected afterwards, once any prompt
        the click brings up is answered."""
        x, y = self.month().point_of(day)
        self.desktop.activate(self.id)
        self.desktop.click(self.id, x, y)
        self.selected_day = day

    def wait_selected(self, day):
        """Waits until the calendar shows day selected: proof that the click landed."""
        month = self.month()
        expected = month.cell_of(day)
        seen = [None]

        def selected():
            seen[0] = month.grid.selected_cell(self.picture())
            return seen[0] == expected

        try:
            wait_until(selected, 10, interval=0.1, what=f"{day} to show selected")
        except TimeoutError:
            shown = month.day_at(seen[0]) if seen[0] else None
            raise AssertionError(f"clicked {day}, but the calendar shows {shown} selected")

    # Boxes

    def type(self, text):
        self.desktop.type_text(text)

    def click_entry_box(self):
        """Puts the focus in the entry box, the caret at the end of the entry."""
        x, y = ENTRY_BOX_LEFT_TOP
        self.desktop.activate(self.id)
        self.desktop.click(self.id, x + 40, y + 40)
        self.desktop.key("ctrl+End")

    def clear_entry(self):
        self.click_entry_box()
        self.desktop.key("ctrl+a", "Delete")

    def set_password(self, text):
        self._replace_box_text(PASSWORD_BOX, text)

    def set_font_size(self, text):
        """Types into the font-size box; it applies when the focus leaves, here for the entry."""
        self._replace_box_text(FONT_SIZE_BOX, text)
        self.click_entry_box()

    def _replace_box_text(self, point, text):
        self.desktop.activate(self.id)
        self.desktop.click(self.id, *point)
        self.desktop.key("ctrl+a", "BackSpace")
        if text:
            self.type(text)

    def entry_box_size(self):
        """Width and height of the entry box, measured on its white from its top left."""
        picture = self.picture()
        left, top = ENTRY_BOX_LEFT_TOP
        white = (255, 255, 255)
        right = left + 4
        while right + 1 < picture.width and picture.pixel(right + 1, top + 60) == white:
            right += 1
        bottom = top + 4
        while bottom + 1 < picture.height and picture.pixel(left + 60, bottom + 1) == white:
            bottom += 1
        # One pixel of frame on each side of the white.
        return right + 2 - left, bottom + 2 - top

    def entry_ink(self):
        """Rows and columns of the entry box that hold dark pixels (text):
        (left, top, right, bottom), or None when the box is blank.

        The focus is put in the password box first, so that no blinking caret is measured
        with the text; that box does nothing when it merely gets the focus."""
        self.desktop.click(self.id, *PASSWORD_BOX)
        picture = self.picture()
        left, top = ENTRY_BOX_LEFT_TOP
        xs, ys = [], []
        for y in range(top + 3, picture.height - 12):
            for x in range(left + 3, picture.width - 12):
                if sum(picture.pixel(x, y)) < 200:
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs), max(ys)) if xs else None

    # Frame

    def outer_size(self):
        return self.desktop.outer_size(self.id)

    def resize_inner(self, width, height):
        self.desktop.resize(self.id, width, height)

    def close_with_alt_f4(self):
        self.desktop.close_with_alt_f4(self.id)

    def click_close_button(self):
        self.desktop.click_close_button(self.id)
