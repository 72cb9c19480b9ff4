# SPDX-License-Identifier: GPL-3.0-or-later
"""A private X display with a window manager: Xvfb on a free display number, and openbox on it."""

import os
import select
import signal
import subprocess

from processes import wait_until
from spare_keys import key_assignments

SCREEN = "1280x800x24"


class XSession:
    """Xvfb and openbox for one journey, with an environment that keeps everything in home_dir.

    HOME and the XDG folders point into the journey's own folder, so neither the window manager
    nor Qt reads or writes the real user's configuration; no input method is loaded, since typed
    text must reach the program unchanged.
    """

    def __init__(self, processes, home_dir):
        self._processes = processes
        self.home_dir = home_dir
        self.display = None
        self.env = None
        self.typeable = set()
        self._xvfb = None

    def start(self, characters_to_type=""):
        """Starts the display, puts the characters to type on keys, then starts openbox."""
        self.display = self._start_xvfb()
        self.env = self._environment()
        self._prepare_keyboard(characters_to_type)
        self._processes.start(
            ["openbox", "--sm-disable"],
            env=self.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        wait_until(self._window_manager_running, 15, what="openbox to start")
        self._wait_for_window_manager_shortcuts()

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            self._xvfb = self._processes.start(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN,
                 "-dpi", "96", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,),
                stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL,
            )
            os.close(write_end)
            write_end = -1
            # Xvfb writes the display number it took once it accepts connections.
            number = b""
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], 15)
                if not ready:
                    raise TimeoutError("Xvfb did not report a display number within 15 s")
                chunk = os.read(read_end, 64)
                if not chunk:
                    raise RuntimeError("Xvfb ended before it reported a display number")
                number += chunk
            return ":" + number.decode().strip()
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)

    def kill_display(self):
        """Kills the X server under every program on it, as when a session dies."""
        os.kill(self._xvfb.pid, signal.SIGKILL)
        self._xvfb.wait(timeout=10)

    def _environment(self):
        env = {
            key: value
            for key, value in os.environ.items()
            if key in ("PATH", "TZ", "LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS")
        }
        runtime_dir = os.path.join(self.home_dir, "runtime")
        os.makedirs(runtime_dir, mode=0o700, exist_ok=True)
        env.update(
            DISPLAY=self.display,
            HOME=self.home_dir,
            XDG_CONFIG_HOME=os.path.join(self.home_dir, "config"),
            XDG_CACHE_HOME=os.path.join(self.home_dir, "cache"),
            XDG_DATA_HOME=os.path.join(self.home_dir, "share"),
            XDG_RUNTIME_DIR=runtime_dir,
            LANG="C.UTF-8",
            QT_QPA_PLATFORM="xcb",
            # The program's scale must not depend on the machine: one pixel is 15 twips.
            QT_SCALE_FACTOR="1",
            QT_AUTO_SCREEN_SCALE_FACTOR="0",
            QT_ENABLE_HIGHDPI_SCALING="0",
        )
        return env

    def _prepare_keyboard(self, characters):
        table = self._run(["xmodmap", "-pke"])
        assignments = key_assignments(table, characters)
        for start in range(0, len(assignments), 50):
            self._run(["xmodmap", *sum((["-e", a] for a in assignments[start:start + 50]), [])])
        self.typeable = set(characters)

    def _run(self, argv):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            raise RuntimeError(f"{argv[0]} failed: {result.stderr.strip()}")
        return result.stdout

    def _wait_for_window_manager_shortcuts(self):
        """Waits until openbox frames new windows and closes them on Alt+F4.

        openbox announces itself before it has taken over the keyboard shortcuts and the
        framing of windows; a program started before then gets no frame for a while, and its
        first Alt+F4 may never reach the window manager. So a probe window is closed with
        Alt+F4 first, as often as it takes.
        """
        from xdo import Desktop  # the session's own environment is complete only now

        desktop = Desktop(self.env)
        # Under load openbox sometimes takes a window's map request during its own start and
        # never maps the window; a fresh probe after a few seconds is always managed.
        for attempt in range(1, 5):
            probe = self._processes.start(
                ["xmessage", "-title", "velmora-e2e-probe", "probe"], env=self.env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                try:
                    window = wait_until(lambda: desktop.windows(name="^velmora-e2e-probe$"),
                                        4 if attempt < 4 else 15,
                                        what="the probe window to show")[0]
                except TimeoutError:
                    if attempt < 4:
                        continue
                    raise
                wait_until(lambda: self._framed(window), 15, what="openbox to frame the probe")

                def closed_by_alt_f4():
                    if probe.poll() is not None:
                        return True
                    desktop.activate(window)
                    desktop.key("alt+F4")
                    try:
                        probe.wait(timeout=1)
                    except subprocess.TimeoutExpired:
                        return False
                    return True

                wait_until(closed_by_alt_f4, 20, interval=0,
                           what="openbox to close the probe on Alt+F4")
                return
            finally:
                self._processes.end(probe)

    def _framed(self, window):
        result = subprocess.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"],
                                env=self.env, capture_output=True, text=True, timeout=10)
        return result.returncode == 0 and "=" in result.stdout

    def _window_manager_running(self):
        result = subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
            env=self.env,
            capture_output=True,
            text=True,
            timeout=10,
        )
        return result.returncode == 0 and "window id" in result.stdout
