# SPDX-License-Identifier: GPL-3.0-or-later
"""A real X session manager for a journey: xfce4-session (XSMP), with its settings daemon on a
session bus of its own and a session that starts no other program.

The manager tells the programs it starts where it listens (SESSION_MANAGER); its one client
here writes that address down, and the journey starts the diary with it, as a desktop's menu
would. A logout is `xfce4-session-logout --logout`; the session the manager saves at the
logout is read back from its cache folder.
"""

import glob
import os
import shutil
import subprocess

from input_methods import SESSION_BUS_CONFIG, Skipped
from processes import wait_until

XFCONFD = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"

# A failsafe session of one program, which writes down the manager's address and ends; the
# session is saved at logout with no question, and no agent is started.
SESSION_SETTINGS = """\
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-session" version="1.0">
  <property name="general" type="empty">
    <property name="FailsafeSessionName" type="string" value="Failsafe"/>
    <property name="SessionName" type="string" value="Default"/>
    <property name="SaveOnExit" type="bool" value="true"/>
    <property name="AutoSave" type="bool" value="false"/>
    <property name="PromptOnLogout" type="bool" value="false"/>
    <property name="LockCommand" type="string" value=""/>
  </property>
  <property name="startup" type="empty">
    <property name="gpg-agent" type="empty">
      <property name="enabled" type="bool" value="false"/>
    </property>
    <property name="ssh-agent" type="empty">
      <property name="enabled" type="bool" value="false"/>
    </property>
  </property>
  <property name="sessions" type="empty">
    <property name="Failsafe" type="empty">
      <property name="IsFailsafe" type="bool" value="true"/>
      <property name="Count" type="int" value="1"/>
      <property name="Client0_Command" type="array">
        <value type="string" value="sh"/>
        <value type="string" value="-c"/>
        <value type="string" value="echo &quot;$SESSION_MANAGER&quot; &gt; {address_file}"/>
      </property>
      <property name="Client0_Priority" type="int" value="15"/>
      <property name="Client0_PerScreen" type="bool" value="false"/>
    </property>
  </property>
</channel>
"""


class SessionManager:
    def __init__(self, journey, name="session"):
        """name: one session of the journey's, whose files are kept apart from the others'."""
        self._journey = journey
        self._name = name
        # In the display's home, which a failed journey does not copy: it holds sockets.
        self._home = os.path.join(journey.home, name)
        self._config = os.path.join(self._home, "config")
        self._cache = os.path.join(self._home, "cache")
        self._address_file = os.path.join(self._home, "address")
        self._manager = None
        self.env = None

    def start(self):
        missing = [p for p in ("xfce4-session", "xfce4-session-logout", "dbus-daemon")
                   if not shutil.which(p)]
        missing += [f for f in (XFCONFD,) if not os.path.exists(f)]
        if missing:
            raise Skipped(f"xfce4-session is not installed here (missing: {', '.join(missing)}; "
                          "scripts/install-deps.sh installs it)")
        runtime = os.path.join(self._home, "runtime")
        os.makedirs(runtime, mode=0o700)
        bus = os.path.join(runtime, "bus")
        settings = os.path.join(self._config, "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(settings)
        os.makedirs(self._cache)
        with open(os.path.join(settings, "xfce4-session.xml"), "w") as f:
            f.write(SESSION_SETTINGS.format(address_file=self._address_file))
        self.env = dict(
            self._journey.session.env,
            XDG_CONFIG_HOME=self._config,
            XDG_CONFIG_DIRS=os.path.join(self._home, "no-system-config"),  # no autostarts
            XDG_CACHE_HOME=self._cache,
            XDG_RUNTIME_DIR=runtime,
            ICEAUTHORITY=os.path.join(runtime, "ICEauthority"),
            DBUS_SESSION_BUS_ADDRESS=f"unix:path={bus}",
        )
        bus_config = os.path.join(runtime, "session-bus.conf")
        with open(bus_config, "w") as f:
            f.write(SESSION_BUS_CONFIG.format(path=bus))
        self._spawn(["dbus-daemon", f"--config-file={bus_config}", "--nofork", "--nopidfile",
                     "--nosyslog"], "dbus")
        self._wait_or_skip(lambda: os.path.exists(bus), 15, "the session bus")
        self._spawn([XFCONFD], "xfconfd")
        self._manager = self._spawn(["xfce4-session", "--disable-tcp"], "xfce4-session")

        def address():
            if self._manager.poll() is not None:
                raise Skipped(f"xfce4-session ended at its start with status "
                              f"{self._manager.returncode}; see {self._journey.output_dir}")
            try:
                with open(self._address_file) as f:
                    return f.read().strip()
            except FileNotFoundError:
                return None

        self.address = self._wait_or_skip(address, 30, "xfce4-session to start its session")
        self._journey.at_end(self._remove_sockets)

    def _remove_sockets(self):
        """The manager's listening sockets: libICE keeps them in /tmp/.ICE-unix, outside the
        journey's folder, and leaves them behind."""
        for transport in self.address.split(","):
            path = transport.split(":", 1)[-1]
            if transport.startswith("unix/") and path.startswith("/tmp/.ICE-unix/"):
                try:
                    os.remove(path)
                except FileNotFoundError:
                    pass

    def program_env(self):
        """What a program started in the session has: the manager's address, its bus."""
        return {"SESSION_MANAGER": self.address, "ICEAUTHORITY": self.env["ICEAUTHORITY"],
                "DBUS_SESSION_BUS_ADDRESS": self.env["DBUS_SESSION_BUS_ADDRESS"]}

    def logout(self):
        """Logs out as the session menu does, saving the session; returns once asked."""
        result = subprocess.run(["xfce4-session-logout", "--logout"], env=self.env,
                                capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            raise AssertionError(f"xfce4-session-logout failed: {result.stderr.strip()}")

    def wait_ended(self, timeout):
        """Waits for the manager to end, as it does once every program has left the session."""
        self._manager.wait(timeout=timeout)

    def saved_session(self):
        """The text of the session files the manager saved at the logout."""
        texts = []
        for path in glob.glob(os.path.join(self._cache, "sessions", "*")):
            with open(path, encoding="utf-8", errors="replace") as f:
                texts.append(f.read())
        return "\n".join(texts)

    def _spawn(self, argv, label):
        log = open(os.path.join(self._journey.output_dir, f"{self._name}-{label}.log"), "wb")
        with log:
            return self._journey.processes.start(argv, env=self.env, stdin=subprocess.DEVNULL,
                                                 stdout=log, stderr=subprocess.STDOUT)

    def _wait_or_skip(self, predicate, timeout, what):
        try:
            return wait_until(predicate, timeout, interval=0.2, what=what)
        except TimeoutError as error:
            raise Skipped(f"xfce4-session could not start here: {error}; see the logs in "
                          f"{self._journey.output_dir}") from None
