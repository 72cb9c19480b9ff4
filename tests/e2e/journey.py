# SPDX-License-Identifier: GPL-3.0-or-later
"""What every journey shares: the display, its processes, fresh diary folders, and the record
left behind when a step fails."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import traceback

from diary_program import DiaryProgram
from entry_files import DiaryFolder
from input_methods import Skipped
from processes import Processes
from xdo import Desktop
from xsession import XSession


class Journey:
    def __init__(self, program, entry_tool, output_dir, tool=None):
        self.program = program
        self.entry_tool = entry_tool
        self.tool = tool  # velmora-tool, for the journeys that use it
        self.output_dir = output_dir
        self.processes = Processes()
        self.session = None
        self.desktop = None
        self._root = None
        self._programs = []
        self._at_end = []

    def __enter__(self):
        os.makedirs(self.output_dir, exist_ok=True)
        self._root = tempfile.mkdtemp(prefix="velmora-e2e-")
        return self

    def start_display(self, characters_to_type):
        home = os.path.join(self._root, "home")
        os.makedirs(home)
        self.session = XSession(self.processes, home)
        self.session.start(characters_to_type)
        self.desktop = Desktop(self.session.env, self.session.typeable)

    def new_folder(self, name="diary"):
        """An empty working directory for the program."""
        path = os.path.join(self._root, name)
        os.makedirs(path)
        return DiaryFolder(path, self.entry_tool)

    @property
    def home(self):
        return self.session.home_dir

    def start(self, folder, **how):
        """Starts the program in folder, as a user would from a terminal there; see
        DiaryProgram.start for other ways."""
        program = DiaryProgram(self, folder, f"run-{len(self._programs) + 1}")
        self._programs.append(program)
        return program.start(**how)

    def scratch_path(self, *names):
        """A path inside the journey's temporary folder, not made."""
        return os.path.join(self._root, *names)

    def folder_at(self, path):
        """The diary folder at path, which the program may make itself."""
        return DiaryFolder(path, self.entry_tool)

    def record_failure(self):
        """Keeps a picture of the screen, the diary folders, and where a program that still
        runs is stuck, in the output folder."""
        kept = [self._record_stacks(p) for p in self._programs if p.process and p.running()]
        # What the programs and the helpers wrote: the reason is often there, not on screen.
        kept += sorted(os.path.join(self.output_dir, name) for name in os.listdir(self.output_dir)
                       if name.endswith(".log"))
        if self.desktop is not None:
            shot = os.path.join(self.output_dir, "failure.png")
            try:
                self.desktop.save_screenshot(shot)
                kept.append(shot)
            except Exception as error:  # the display itself may be what failed
                print(f"no screenshot: {error}")
        # The journey's folders, and a diary kept in the home folder; not the rest of the home
        # folder, which holds the display's sockets, nor the copies of the programs that
        # another user runs.
        folders = [name for name in os.listdir(self._root) if name not in ("home", "programs")]
        if os.path.isdir(os.path.join(self._root, "home", "Velmora")):
            folders.append(os.path.join("home", "Velmora"))
        for name in folders:
            target = os.path.join(self.output_dir, "folders", name)
            shutil.rmtree(target, ignore_errors=True)
            shutil.copytree(os.path.join(self._root, name), target, symlinks=True)
            kept.append(target)
        return kept

    def _record_stacks(self, program):
        path = os.path.join(self.output_dir, f"{program.label}-stacks.txt")
        with open(path, "w") as out:
            task_dir = f"/proc/{program.pid}/task"
            for task in sorted(os.listdir(task_dir)):
                try:
                    with open(f"{task_dir}/{task}/comm") as comm, \
                            open(f"{task_dir}/{task}/wchan") as wchan:
                        out.write(f"thread {task} {comm.read().strip()}: in {wchan.read()}\n")
                except OSError:
                    pass
            if shutil.which("gdb"):
                out.flush()
                subprocess.run(["gdb", "-p", str(program.pid), "-batch", "-ex",
                                "thread apply all bt"], stdout=out, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, timeout=60)
        return path

    def at_end(self, cleanup):
        """Runs cleanup once the journey's own processes have ended."""
        self._at_end.append(cleanup)

    def __exit__(self, *exc):
        self.processes.end_all()
        for cleanup in reversed(self._at_end):
            cleanup()
        shutil.rmtree(self._root, ignore_errors=True)
        return False


# CTest reads this status as "skipped": the journey could not run on this machine.
SKIPPED = 77


class OutOfTime(Exception):
    pass


def run(name, body, output_dir, budget, program=None, entry_tool=None, tool=None):
    """Runs body(journey) within budget seconds, keeping what a failure leaves in
    output_dir/name; every process the journey started is ended either way. Gives the exit
    status: 0 passed, 1 failed, SKIPPED when something it needs could not start here."""

    # Out of time, or CTest giving up on us: both arrive as an exception in the journey, whose
    # cleanup then ends every process it started.
    def out_of_time(signum, _frame):
        raise OutOfTime(f"stopped by signal {signum}: out of time, or asked to stop")

    started = time.monotonic()
    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, out_of_time)
    signal.alarm(budget)
    try:
        with Journey(program, entry_tool, os.path.join(output_dir, name), tool=tool) as j:
            try:
                body(j)
            except Skipped as reason:
                print(f"SKIPPED {name}: {reason}")
                return SKIPPED
            except BaseException:
                traceback.print_exc()
                for kept in j.record_failure():
                    print(f"kept for inspection: {kept}")
                print(f"FAIL {name} after {time.monotonic() - started:.1f} s")
                return 1
    finally:
        signal.alarm(0)
    print(f"PASS {name} in {time.monotonic() - started:.1f} s")
    return 0
