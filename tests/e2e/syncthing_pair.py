# SPDX-License-Identifier: GPL-3.0-or-later
"""Two real Syncthing instances sharing one folder between two diaries, on the loopback
interface only: no discovery, no relays, no NAT traversal, no usage or crash reports, no
upgrades. Each has a home of its own in the build folder, and is driven through its REST API
with a key made for the run. Every wait is bounded."""

import json
import os
import secrets
import shutil
import socket
import subprocess
import urllib.error
import urllib.request
import xml.etree.ElementTree as ElementTree

from processes import wait_until

FOLDER_ID = "velmora-data"


def _free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _set(parent, tag, text):
    element = parent.find(tag)
    if element is None:
        element = ElementTree.SubElement(parent, tag)
    element.text = text


class Syncthing:
    """One instance: its home, its REST API and its process."""

    def __init__(self, processes, name, home, log_path):
        self.processes = processes
        self.name = name
        self.home = home
        self.log_path = log_path
        self.api_key = secrets.token_urlsafe(24)
        self.gui_port = _free_port()
        self.listen_port = _free_port()
        self.process = None
        if os.path.exists(home):
            shutil.rmtree(home)
        os.makedirs(home)
        done = subprocess.run(["syncthing", "generate", f"--home={home}", "--no-default-folder",
                               "--skip-port-probing"], env=self.env(), capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=60)
        if done.returncode != 0:
            raise AssertionError(f"syncthing generate failed: {done.stderr.decode()}")
        self.config_path = os.path.join(home, "config.xml")
        self.device_id = ElementTree.parse(self.config_path).getroot().find("device").get("id")

    def env(self):
        """A private home and no restart, upgrade or default folder, whatever the user set."""
        env = {k: v for k, v in os.environ.items() if not k.startswith("ST")}
        env.update(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_STATE_HOME=os.path.join(self.home, "state"), STNORESTART="1",
                   STNOUPGRADE="1", STNODEFAULTFOLDER="1")
        return env

    def configure(self, folder_path, peer):
        """Shares folder_path with peer, reached at its loopback port only."""
        tree = ElementTree.parse(self.config_path)
        root = tree.getroot()
        gui = root.find("gui")
        gui.set("tls", "false")
        _set(gui, "address", f"127.0.0.1:{self.gui_port}")
        _set(gui, "apikey", self.api_key)
        options = root.find("options")
        for tag in ("listenAddress", "globalAnnounceServer", "stunServer"):
            for element in options.findall(tag):
                options.remove(element)
        ElementTree.SubElement(options, "listenAddress").text = f"tcp://127.0.0.1:{self.listen_port}"
        for tag, value in (("globalAnnounceEnabled", "false"), ("localAnnounceEnabled", "false"),
                           ("relaysEnabled", "false"), ("natEnabled", "false"),
                           ("urAccepted", "-1"), ("urSeen", "3"), ("crashReportingEnabled", "false"),
                           ("autoUpgradeIntervalH", "0"), ("startBrowser", "false"),
                           ("announceLANAddresses", "false"), ("stunKeepaliveStartS", "0"),
                           ("stunKeepaliveMinS", "0"), ("reconnectionIntervalS", "1"),
                           ("setLowPriority", "false"), ("releasesURL", "")):
            _set(options, tag, value)

        device = ElementTree.SubElement(root, "device", id=peer.device_id, name=peer.name,
                                        compression="metadata", introducer="false")
        ElementTree.SubElement(device, "address").text = f"tcp://127.0.0.1:{peer.listen_port}"
        _set(device, "autoAcceptFolders", "false")

        folder = ElementTree.Element("folder", id=FOLDER_ID, label="Velmora data",
                                     path=folder_path, type="sendreceive", rescanIntervalS="60",
                                     fsWatcherEnabled="true", fsWatcherDelayS="1",
                                     ignorePerms="false", autoNormalize="true")
        for device_id in (self.device_id, peer.device_id):
            ElementTree.SubElement(folder, "device", id=device_id)
        _set(folder, "maxConflicts", "10")
        # Before the devices, where Syncthing writes its folders.
        root.insert(0, folder)
        tree.write(self.config_path)
        # The folder's marker, which Syncthing wants in every folder it shares.
        os.makedirs(os.path.join(folder_path, ".stfolder"), exist_ok=True)

    def start(self):
        with open(self.log_path, "ab") as log:
            self.process = self.processes.start(
                ["syncthing", "serve", f"--home={self.home}", "--no-browser", "--no-restart",
                 "--no-upgrade", "--logflags=3"],
                env=self.env(), stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        wait_until(self._answers, 60, interval=0.2, what=f"Syncthing {self.name} to answer")

    def _answers(self):
        if self.process.poll() is not None:
            raise AssertionError(f"Syncthing {self.name} ended; see {self.log_path}")
        try:
            return self.get("/rest/system/ping").get("ping") == "pong"
        except (OSError, urllib.error.URLError):
            return False

    def request(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else (b"" if method == "POST" else None)
        request = urllib.request.Request(f"http://127.0.0.1:{self.gui_port}{path}", data=data,
                                         method=method, headers={"X-API-Key": self.api_key})
        with urllib.request.urlopen(request, timeout=10) as answer:
            text = answer.read()
        return json.loads(text) if text.strip() else None

    def get(self, path):
        return self.request("GET", path)

    def connected_to(self, peer):
        connections = self.get("/rest/system/connections")["connections"]
        return connections.get(peer.device_id, {}).get("connected", False)

    def scan(self):
        """Looks at the folder now, instead of waiting for its watcher."""
        self.request("POST", f"/rest/db/scan?folder={FOLDER_ID}")

    def pause(self, peer):
        self.request("POST", f"/rest/system/pause?device={peer.device_id}")

    def resume(self, peer):
        self.request("POST", f"/rest/system/resume?device={peer.device_id}")

    def idle(self):
        status = self.get(f"/rest/db/status?folder={FOLDER_ID}")
        return status["state"] == "idle" and status["needTotalItems"] == 0

    def in_step_with(self, peer):
        """Nothing to pull here, nothing the peer still needs from here."""
        completion = self.get(f"/rest/db/completion?folder={FOLDER_ID}&device={peer.device_id}")
        return self.idle() and completion["completion"] == 100 and completion["needItems"] == 0


class SyncthingPair:
    """A and B, each sharing its own diary's data folder with the other."""

    def __init__(self, journey, folder_a, folder_b, home_dir):
        self.a = Syncthing(journey.processes, "A", os.path.join(home_dir, "A"),
                           os.path.join(journey.output_dir, "syncthing-A.log"))
        self.b = Syncthing(journey.processes, "B", os.path.join(home_dir, "B"),
                           os.path.join(journey.output_dir, "syncthing-B.log"))
        self.a.configure(folder_a.data_dir, self.b)
        self.b.configure(folder_b.data_dir, self.a)

    def start(self):
        self.a.start()
        self.b.start()
        self.wait_connected()

    def wait_connected(self):
        wait_until(lambda: self.a.connected_to(self.b) and self.b.connected_to(self.a), 60,
                   interval=0.2, what="the two Syncthing instances to connect")

    def sync(self, until, what, timeout=60):
        """Scans both folders and waits until `until()` holds and both are in step."""
        def done():
            for node in (self.a, self.b):
                node.scan()
            return until() and self.a.in_step_with(self.b) and self.b.in_step_with(self.a)
        wait_until(done, timeout, interval=0.5, what=what)

    def pause(self):
        self.a.pause(self.b)
        self.b.pause(self.a)
        wait_until(lambda: not self.a.connected_to(self.b) and not self.b.connected_to(self.a),
                   30, interval=0.2, what="the two Syncthing instances to stop syncing")

    def resume(self):
        self.a.resume(self.b)
        self.b.resume(self.a)
        self.wait_connected()
