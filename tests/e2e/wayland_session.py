# SPDX-License-Identifier: GPL-3.0-or-later
"""A headless Wayland desktop for a journey: sway on its headless backend, which draws the
window's frame itself and never tells the window how large it is, with wtype for the keys and
swaymsg to see the windows. Like the input methods, it runs as an unprivileged user when the
journey runs as root, with a home and a runtime folder of its own in the journey's folder."""

import glob
import json
import os
import shutil
import stat
import subprocess

from as_user import User
from input_methods import Skipped
from leftovers import end_processes_with
from processes import wait_until

QT_WAYLAND_PLUGIN = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"

SWAY_CONFIG = """\
output HEADLESS-1 resolution 1280x800
# Windows keep the size they ask for, as on a desktop that does not tile them.
for_window [app_id=".*"] floating enable
xwayland disable
"""


class WaylandSession:
    def __init__(self, journey):
        self._journey = journey
        self._home = journey.scratch_path("home", "wayland-user")
        self._runtime = os.path.join(self._home, "runtime")
        self.user = None
        self.env = None
        self._ipc = None

    def start(self):
        missing = [p for p in ("sway", "swaymsg", "wtype") if not shutil.which(p)]
        if not os.path.exists(QT_WAYLAND_PLUGIN):
            missing.append("qt6-wayland")
        if missing:
            raise Skipped(f"sway, wtype and Qt's Wayland platform are not installed here "
                          f"(missing: {', '.join(missing)}; scripts/install-deps.sh installs "
                          f"them)")
        self.user = User()
        os.makedirs(self._runtime, mode=0o700)
        config = os.path.join(self._home, "sway.conf")
        with open(config, "w") as f:
            f.write(SWAY_CONFIG)
        # The journey's folder is private to the user running it; the session's user passes
        # through it to its own home and to the diary folders handed over to it.
        os.chmod(self._journey.scratch_path(), 0o711)
        os.chmod(self._journey.scratch_path("home"), 0o711)
        self.user.hand_over(self._home)
        self.env = {
            key: value for key, value in os.environ.items()
            if key in ("PATH", "TZ", "LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS")}
        self.env.update(HOME=self._home, XDG_RUNTIME_DIR=self._runtime, LANG="C.UTF-8",
                        XDG_CONFIG_HOME=os.path.join(self._home, "config"),
                        XDG_CACHE_HOME=os.path.join(self._home, "cache"),
                        XDG_DATA_HOME=os.path.join(self._home, "share"))
        self._journey.at_end(lambda: end_processes_with(f"XDG_RUNTIME_DIR={self._runtime}"))
        sway_env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                        WLR_RENDERER="pixman")
        with open(os.path.join(self._journey.output_dir, "sway.log"), "wb") as log:
            sway = self._journey.processes.start(
                self.user.command(sway_env, ["sway", "-c", config]), stdin=subprocess.DEVNULL,
                stdout=log, stderr=subprocess.STDOUT)

        def sockets():
            if sway.poll() is not None:
                raise Skipped(f"sway ended at its start with status {sway.returncode}; see "
                              f"{self._journey.output_dir}/sway.log")
            displays = [p for p in glob.glob(os.path.join(self._runtime, "wayland-*"))
                        if stat.S_ISSOCK(os.stat(p).st_mode)]
            ipc = glob.glob(os.path.join(self._runtime, "sway-ipc.*.sock"))
            return (displays, ipc) if displays and ipc else None

        displays, ipc = wait_until(sockets, 20, interval=0.1, what="sway to start")
        self.env["WAYLAND_DISPLAY"] = os.path.basename(displays[0])
        self._ipc = ipc[0]

    def install(self, program):
        """A copy of the program that the session's user can run: the build folder may be
        closed to other users."""
        copy = os.path.join(self._home, "bin", os.path.basename(program))
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        shutil.copy(program, copy)
        os.chmod(copy, 0o755)
        self.user.hand_over(os.path.dirname(copy))
        return copy

    def program_env(self):
        """The program's environment: Qt's native Wayland platform, at a scale of 1."""
        return dict(self.env, QT_QPA_PLATFORM="wayland", QT_SCALE_FACTOR="1",
                    QT_AUTO_SCREEN_SCALE_FACTOR="0", QT_ENABLE_HIGHDPI_SCALING="0")

    def command(self, argv, env=None):
        return self.user.command(env or self.env, argv)

    def _run(self, argv):
        result = subprocess.run(self.command(argv, dict(self.env, SWAYSOCK=self._ipc)),
                                capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            raise RuntimeError(f"{argv[0]} failed: {result.stderr.strip()}")
        return result.stdout

    def windows(self, pid):
        """The program's windows as sway has them: title, the window's own size (what sway
        draws its frame around) and whether it has the keyboard focus."""
        found = []

        def walk(node):
            if node.get("pid") == pid:
                rect = node["window_rect"]
                found.append({"title": node.get("name"), "size": (rect["width"], rect["height"]),
                              "focused": node.get("focused", False), "id": node["id"]})
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(json.loads(self._run(["swaymsg", "-t", "get_tree"])))
        return found

    def wait_window(self, pid, title, timeout=20):
        """The window of pid titled title, once it is shown and has the focus."""
        def shown():
            return next((w for w in self.windows(pid) if w["title"] == title and w["focused"]
                         and w["size"] != (0, 0)), None)

        return wait_until(shown, timeout, interval=0.2,
                          what=f"a focused window titled {title!r} of process {pid}")

    def close(self, window):
        """Closes a window as its close button does: the compositor asks the program."""
        self._run(["swaymsg", f"[con_id={window['id']}]", "kill"])

    # wtype sends a keymap of its own with every call, and Qt drops the first key that arrives
    # with a new keymap: each call starts with a Shift that may be dropped.
    WTYPE = ["wtype", "-k", "Shift_L", "-s", "100"]

    def type(self, text):
        self._run([*self.WTYPE, "-d", "20", text])

    def key(self, *keys):
        """Presses keys in turn, as xdotool names them: "Tab", "shift+Tab"."""
        argv = list(self.WTYPE)
        for key in keys:
            *modifiers, name = key.split("+")
            for modifier in modifiers:
                argv += ["-M", modifier]
            argv += ["-k", name]
            for modifier in reversed(modifiers):
                argv += ["-m", modifier]
            argv += ["-s", "60"]
        self._run(argv)
