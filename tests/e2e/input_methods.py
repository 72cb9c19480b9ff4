# SPDX-License-Identifier: GPL-3.0-or-later
"""A Japanese input method (fcitx5 or ibus, with Mozc) for a journey, as a Japanese user has it.

Each journey gets a session bus of its own and an input method daemon on it, with Mozc active
from the start. Mozc's server refuses to run as root, so when the journey runs as root the bus,
the daemon and the program run as the unprivileged user "nobody", with a home and a runtime
folder of their own inside the journey's folder. Xvfb takes connections from any local user.
"""

import os
import pwd
import shutil
import subprocess
import time

from leftovers import end_processes_with
from processes import wait_until

UNPRIVILEGED_USER = "nobody"

FCITX5_PROFILE = """\
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
"""

FCITX5_CONFIG = """\
[Behavior]
ActiveByDefault=True
ShareInputState=No
"""

# Mozc for ibus reads its engine list and whether it starts in Japanese from here.
IBUS_MOZC_CONFIG = """\
engines {
  name : "mozc-jp"
  longname : "Mozc"
  layout : "default"
  layout_variant : ""
  layout_option : ""
  rank : 80
}
active_on_launch: True
"""


# A session bus that starts no services of its own: the system's service files would have it
# start a second fcitx5 or ibus the moment something asks for one that is still starting.
SESSION_BUS_CONFIG = """\
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={path}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Skipped(Exception):
    """The journey cannot run on this machine; the message says why."""


class InputMethod:
    FRAMEWORKS = {
        # name: (programs it needs, files it needs, QT_IM_MODULE)
        "fcitx5": (("fcitx5", "dbus-daemon"),
                   ("/usr/lib/x86_64-linux-gnu/fcitx5/fcitx5-mozc.so",
                    "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforminputcontexts/"
                    "libfcitx5platforminputcontextplugin.so"),
                   "fcitx"),
        "ibus": (("ibus-daemon", "ibus", "dbus-daemon"),
                 ("/usr/lib/ibus-mozc/ibus-engine-mozc",
                  "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforminputcontexts/"
                  "libibusplatforminputcontextplugin.so"),
                 "ibus"),
    }

    def __init__(self, framework, journey):
        self.framework = framework
        self._journey = journey
        # Inside the session's home, which a failed journey does not copy: it holds sockets.
        self._home = journey.scratch_path("home", "input-method-user")
        self._runtime = os.path.join(self._home, "runtime")
        self._user = None
        self.env = None

    def start(self):
        programs, files, module = self.FRAMEWORKS[self.framework]
        programs += ("dbus-send",)
        missing = [p for p in programs if not shutil.which(p)]
        missing += [f for f in files if not os.path.exists(f)]
        if missing:
            raise Skipped(f"{self.framework} with Mozc is not installed here (missing: "
                          f"{', '.join(missing)}; scripts/install-deps.sh installs it)")
        self._user = self._unprivileged_user()
        self._journey.at_end(self.end_leftovers)
        bus = os.path.join(self._runtime, "bus")
        self._prepare_home()
        self.env = dict(
            self._journey.session.env,
            HOME=self._home,
            XDG_CONFIG_HOME=os.path.join(self._home, ".config"),
            XDG_CACHE_HOME=os.path.join(self._home, ".cache"),
            XDG_DATA_HOME=os.path.join(self._home, ".local", "share"),
            XDG_RUNTIME_DIR=self._runtime,
            DBUS_SESSION_BUS_ADDRESS=f"unix:path={bus}",
            QT_IM_MODULE=module,
            XMODIFIERS=f"@im={self.framework}",
        )
        bus_config = os.path.join(self._home, "session-bus.conf")
        with open(bus_config, "w") as f:
            f.write(SESSION_BUS_CONFIG.format(path=bus))
        self._spawn(["dbus-daemon", f"--config-file={bus_config}", "--nofork", "--nopidfile",
                     "--nosyslog"], "dbus")
        self._wait_or_skip(lambda: os.path.exists(bus), 15, "the session bus")
        if self.framework == "fcitx5":
            self._start_fcitx5()
        else:
            self._start_ibus()

    def end_leftovers(self):
        """Ends what the input method started on its own and left running (Mozc's server and
        renderer, the engines), found by the private home in their environment."""
        end_processes_with(f"HOME={self._home}")

    def command(self, argv):
        """argv run as the input method's user, with its environment. A program given by its
        path is run from a copy that user can read: the build folder may lie in a folder only
        its owner can enter, such as root's home."""
        prefix = []
        if self._user:
            prefix = ["setpriv", f"--reuid={self._user.pw_uid}", f"--regid={self._user.pw_gid}",
                      "--clear-groups"]
            if os.path.isabs(argv[0]):
                argv = [self._runnable_copy(argv[0]), *argv[1:]]
        return prefix + ["env", "-i", *(f"{k}={v}" for k, v in self.env.items()), *argv]

    def _runnable_copy(self, path):
        folder = self._journey.scratch_path("programs")
        copy = os.path.join(folder, os.path.basename(path))
        if not os.path.exists(copy):
            os.makedirs(folder, exist_ok=True)
            os.chmod(folder, 0o755)
            shutil.copy2(path, copy)
            os.chmod(copy, 0o755)
        return copy

    def hand_over(self, path):
        """Gives a folder of the journey to the input method's user, so the program can write it."""
        if not self._user:
            return
        for root, dirs, files in os.walk(path):
            for name in [root, *(os.path.join(root, n) for n in dirs + files)]:
                os.chown(name, self._user.pw_uid, self._user.pw_gid)

    # Starting

    def _unprivileged_user(self):
        if os.geteuid() != 0:
            return None  # already unprivileged
        if not shutil.which("setpriv"):
            raise Skipped("running as root, and setpriv (util-linux) is missing to run Mozc "
                          "as an unprivileged user")
        try:
            return pwd.getpwnam(UNPRIVILEGED_USER)
        except KeyError:
            raise Skipped(f"running as root, and there is no user {UNPRIVILEGED_USER!r} to run "
                          "Mozc as") from None

    def _prepare_home(self):
        config = os.path.join(self._home, ".config")
        files = {
            os.path.join(config, "fcitx5", "profile"): FCITX5_PROFILE,
            os.path.join(config, "fcitx5", "config"): FCITX5_CONFIG,
            os.path.join(config, "mozc", "ibus_config.textproto"): IBUS_MOZC_CONFIG,
        }
        for path, text in files.items():
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        os.makedirs(self._runtime, mode=0o700, exist_ok=True)
        # The journey's folder is private to the user running it; the input method's user
        # passes through it to its own home and to the diary folders handed over to it.
        os.chmod(self._journey.scratch_path(), 0o711)
        os.chmod(self._journey.scratch_path("home"), 0o711)
        self.hand_over(self._home)

    def _spawn(self, argv, label):
        log = open(os.path.join(self._journey.output_dir, f"{label}.log"), "wb")
        with log:
            return self._journey.processes.start(self.command(argv), stdin=subprocess.DEVNULL,
                                                 stdout=log, stderr=subprocess.STDOUT)

    def _run(self, argv):
        return subprocess.run(self.command(argv), capture_output=True, text=True, timeout=20)

    def _wait_or_skip(self, predicate, timeout, what):
        try:
            wait_until(predicate, timeout, interval=0.2, what=what)
        except TimeoutError as error:
            raise Skipped(f"{self.framework} could not start here: {error}; see the logs in "
                          f"{self._journey.output_dir}") from None

    def _start_fcitx5(self):
        daemon = self._spawn(["fcitx5", "--disable=wayland,waylandim,kimpanel,notificationitem,"
                              "notifications,cloudpinyin"], "fcitx5")

        def mozc_loaded():
            if daemon.poll() is not None:
                raise Skipped(f"fcitx5 ended at its start with status {daemon.returncode}")
            if not self._bus_has("org.fcitx.Fcitx5"):
                return False
            with open(os.path.join(self._journey.output_dir, "fcitx5.log"), "rb") as log:
                return b"Loaded addon mozc" in log.read()

        self._wait_or_skip(mozc_loaded, 30, "fcitx5 to load Mozc")

    def _bus_has(self, name):
        """Whether name is taken on the session bus; asking never starts anything."""
        result = self._run(["dbus-send", "--session", "--print-reply",
                            "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus.NameHasOwner", f"string:{name}"])
        return result.returncode == 0 and "boolean true" in result.stdout

    def _start_ibus(self):
        daemon = self._spawn(["ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                              "--replace", "--verbose"], "ibus")

        def engine_set():
            if daemon.poll() is not None:
                raise Skipped(f"ibus-daemon ended at its start with status {daemon.returncode}")
            address = self._run(["ibus", "address"])
            if address.returncode != 0 or not address.stdout.strip().startswith("unix"):
                return False
            self.env["IBUS_ADDRESS"] = address.stdout.strip()
            self._run(["ibus", "engine", "mozc-jp"])
            return self._run(["ibus", "engine"]).stdout.strip() == "mozc-jp"

        self._wait_or_skip(engine_set, 30, "ibus to take Mozc as its engine")
        # The engine process starts with the first input context; give it a moment on a busy
        # machine before the program asks for one.
        time.sleep(0.5)
