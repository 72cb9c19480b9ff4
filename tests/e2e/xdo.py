# SPDX-License-Identifier: GPL-3.0-or-later
"""The user's hands and eyes on the private display: xdotool for input, xwininfo and xprop for
window geometry, ImageMagick's import for pictures."""

import re
import subprocess

from picture import Picture
from processes import wait_until
from spare_keys import on_us_keyboard

# Every helper call is bounded, so a stuck X server fails the step instead of hanging the test.
CALL_TIMEOUT = 20


class Desktop:
    def __init__(self, env, typeable=()):
        """typeable: the characters beyond US ASCII that the session put on keys."""
        self.env = env
        self._typeable = set(typeable)

    def _run(self, argv, check=True, capture=True):
        result = subprocess.run(
            argv, env=self.env, capture_output=capture, timeout=CALL_TIMEOUT
        )
        if check and result.returncode != 0:
            raise RuntimeError(
                f"{' '.join(argv)} failed ({result.returncode}): "
                f"{result.stderr.decode(errors='replace').strip()}"
            )
        return result

    def _xdotool(self, *args, check=True):
        return self._run(["xdotool", *args], check=check).stdout.decode()

    # Windows

    def windows(self, pid=None, name=None, visible_only=True):
        """Ids of the top-level client windows of a process whose title matches a regex.

        Titles are matched here, not by xdotool's --name, which also takes a window whose
        title it cannot convert in its locale for a match."""
        args = ["search"]
        if visible_only:
            args.append("--onlyvisible")
        if pid is not None:
            # Without --all, xdotool takes a window that meets any one of the conditions: with
            # two programs on the display, the other one's windows too.
            args += ["--all", "--pid", str(pid)]
        args += ["--name", "."]
        out = self._xdotool(*args, check=False)
        found = []
        for window in (int(line) for line in out.split()):
            title = self._run(["xdotool", "getwindowname", str(window)], check=False)
            if title.returncode == 0 and (
                    name is None or re.search(name, title.stdout.decode().rstrip("\n"))):
                found.append(window)
        return found

    def screen_windows(self):
        """The windows shown on the screen's top level: window manager frames, and popups
        such as an input method's candidate window, which have no frame and often no title."""
        out = self._xdotool("search", "--onlyvisible", "--maxdepth", "1", "--class", "",
                            check=False)
        return {int(line) for line in out.split()}

    def wait_window(self, pid, name, timeout=20):
        """The one visible window of pid whose title matches name, waiting for it to appear."""
        found = wait_until(
            lambda: self.windows(pid=pid, name=name),
            timeout,
            what=f"a window titled {name!r} of process {pid}",
        )
        return found[0]

    def screen_size(self):
        out = self._run(["xwininfo", "-root"]).stdout.decode()
        return (int(re.search(r"Width:\s+(\d+)", out).group(1)),
                int(re.search(r"Height:\s+(\d+)", out).group(1)))

    def title(self, window):
        return self._xdotool("getwindowname", str(window)).rstrip("\n")

    def geometry(self, window):
        """The client area's position on the screen and its size: (x, y, width, height)."""
        out = self._run(["xwininfo", "-id", str(window)]).stdout.decode()

        def field(label):
            return int(re.search(rf"{label}:\s+(-?\d+)", out).group(1))

        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def frame_extents(self, window):
        """The window manager's frame around the client: (left, right, top, bottom) in pixels."""
        out = self._run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"]).stdout.decode()
        numbers = re.findall(r"\d+", out.split("=", 1)[-1]) if "=" in out else []
        if len(numbers) != 4:
            raise RuntimeError(f"window {window} has no frame extents: {out.strip()}")
        return tuple(int(n) for n in numbers)

    def outer_size(self, window):
        """Width and height with frame and title bar, as the program itself reports them."""
        _, _, width, height = self.geometry(window)
        left, right, top, bottom = self.frame_extents(window)
        return width + left + right, height + top + bottom

    def activate(self, window):
        self._xdotool("windowactivate", "--sync", str(window))

    def resize(self, window, width, height):
        """Asks for a client size, the way a drag on the frame does."""
        self._xdotool("windowsize", str(window), str(width), str(height))

    def close_with_alt_f4(self, window):
        # xdotool's windowclose destroys the window outright; Alt+F4, like the close button,
        # makes the window manager send WM_DELETE_WINDOW, which lets the program save first.
        self.activate(window)
        self.key("alt+F4")

    def click_close_button(self, window):
        """Clicks the close button at the right end of openbox's title bar."""
        x, y, width, _ = self.geometry(window)
        _, right, top, _ = self.frame_extents(window)
        # openbox's default theme puts the close button last, about a title-bar height wide.
        self._xdotool("mousemove", str(x + width + right - top // 2 - 2), str(y - top // 2),
                      "click", "1")

    # Input

    def click(self, window, x, y):
        """A left click at (x, y) of the window's client area."""
        # One xdotool call, so the click is sent after the move on the same connection. No
        # --sync: it waits without end when the pointer already stands there.
        self._xdotool("mousemove", "--window", str(window), str(x), str(y), "click", "1")

    def middle_click(self, window, x, y):
        """A middle-button click (paste of the selection) at (x, y) of the window's client area."""
        self._xdotool("mousemove", "--window", str(window), str(x), str(y), "click", "2")

    def key(self, *keys, delay_ms=40):
        self._xdotool("key", "--delay", str(delay_ms), *keys)

    def type_text(self, text, delay_ms=25):
        """Types text as key presses; a line break is the Return key. Characters beyond US ASCII
        must have been given to the session when it started (see spare_keys)."""
        missing = {c for c in text if c != "\n" and not on_us_keyboard(c)} - self._typeable
        if missing:
            raise ValueError(f"not on the keyboard of this session: {''.join(sorted(missing))}")
        for number, line in enumerate(text.split("\n")):
            if number:
                self.key("Return")
            for start in range(0, len(line), 20):
                self._xdotool("type", "--delay", str(delay_ms), "--", line[start:start + 20])

    # Pictures

    def save_screenshot(self, path):
        self._run(["import", "-window", "root", path])

    def window_pixels(self, window):
        """The client area as a Picture."""
        data = self._run(["import", "-window", str(window), "-depth", "8", "ppm:-"]).stdout
        return Picture.from_ppm(data)
