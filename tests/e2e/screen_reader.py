# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader sees of the program: a private session bus, the AT-SPI bus on it
(at-spi2-core), and atspi_probe.py asking it, as Orca would, for the program's accessible tree
and the events it sends."""

import json
import os
import shutil
import subprocess

from input_methods import SESSION_BUS_CONFIG, Skipped
from leftovers import end_processes_with
from processes import wait_until

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_probe.py")


def _python_with_pyatspi():
    """pyatspi is Debian's, for Debian's Python, which need not be the one running the tests."""
    for python in dict.fromkeys(filter(None, [shutil.which("python3"), "/usr/bin/python3"])):
        result = subprocess.run([python, "-c", "import pyatspi"], capture_output=True,
                                timeout=30)
        if result.returncode == 0:
            return python
    return None


class ScreenReader:
    def __init__(self, journey):
        self._journey = journey
        self._bus = journey.scratch_path("home", "runtime", "a11y-session-bus")
        self.python = None
        self.env = None

    def start(self):
        missing = [p for p in ("dbus-daemon", BUS_LAUNCHER) if not shutil.which(p)]
        self.python = _python_with_pyatspi()
        if not self.python:
            missing.append("python3-pyatspi")
        if missing:
            raise Skipped(f"at-spi2-core with pyatspi is not installed here (missing: "
                          f"{', '.join(missing)}; scripts/install-deps.sh installs it)")
        address = f"unix:path={self._bus}"
        self.env = dict(self._journey.session.env, DBUS_SESSION_BUS_ADDRESS=address)
        # The launcher starts the accessibility bus and, through it, the registry; they are
        # found by the private bus address when the journey ends.
        self._journey.at_end(lambda: end_processes_with(f"DBUS_SESSION_BUS_ADDRESS={address}"))
        config = self._journey.scratch_path("home", "a11y-session-bus.conf")
        with open(config, "w") as f:
            f.write(SESSION_BUS_CONFIG.format(path=self._bus))
        self._spawn(["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile",
                     "--nosyslog"], "a11y-dbus")
        wait_until(lambda: os.path.exists(self._bus), 15, what="the private session bus")
        self._spawn([BUS_LAUNCHER, "--launch-immediately"], "at-spi-bus-launcher")

    def program_env(self):
        """What the program needs to talk to the accessibility bus, as under a desktop where a
        screen reader runs."""
        return {"DBUS_SESSION_BUS_ADDRESS": self.env["DBUS_SESSION_BUS_ADDRESS"],
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def tree(self, pid):
        """The program's accessible tree, or None while the registry does not know it."""
        result = subprocess.run([self.python, PROBE, "tree", str(pid)], env=self.env,
                                capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            raise RuntimeError(f"atspi_probe.py tree failed: {result.stderr.strip()}")
        return json.loads(result.stdout)

    def listen(self, pid, seconds):
        """Starts listening to the program's events; give the result to heard()."""
        log = open(os.path.join(self._journey.output_dir, "atspi-events.log"), "w")
        listener = self._journey.processes.start(
            [self.python, PROBE, "events", str(pid), str(seconds)], env=self.env,
            stdout=subprocess.PIPE, stderr=log, text=True)
        log.close()
        if listener.stdout.readline().strip() != "ready":
            raise RuntimeError("atspi_probe.py events did not start listening")
        return listener

    def heard(self, listener):
        """The events the listener heard, once it has listened its time."""
        out, _ = listener.communicate(timeout=60)
        self._journey.processes.end(listener)
        return [json.loads(line) for line in out.splitlines() if line.startswith("{")]

    def _spawn(self, argv, label):
        with open(os.path.join(self._journey.output_dir, f"{label}.log"), "wb") as log:
            return self._journey.processes.start(argv, env=self.env, stdin=subprocess.DEVNULL,
                                                 stdout=log, stderr=subprocess.STDOUT)


def find(tree, role=None, name=None):
    """Every node of the tree with that role and name (either may be left out), depth first."""
    found = []
    if tree is None:
        return found
    if (role is None or tree["role"] == role) and (name is None or tree["name"] == name):
        found.append(tree)
    for child in tree["children"]:
        found.extend(find(child, role, name))
    return found
