# SPDX-License-Identifier: GPL-3.0-or-later
"""Every process a journey starts, so that each one is ended by its own id, whatever fails."""

import os
import signal
import subprocess
import time


class Processes:
    """Starts child processes and ends them again, newest first.

    Each child gets a session of its own, so a signal meant for the driver (Ctrl+C in a terminal)
    does not reach it behind the driver's back; ending it stays the driver's job.
    """

    def __init__(self):
        self._started = []

    def start(self, argv, **popen_args):
        process = subprocess.Popen(argv, start_new_session=True, **popen_args)
        self._started.append(process)
        return process

    def end(self, process, grace_seconds=3.0):
        """Asks the process to end, then kills it when it does not within the grace time."""
        if process.poll() is None:
            try:
                os.kill(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=grace_seconds)
            except subprocess.TimeoutExpired:
                try:
                    os.kill(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait(timeout=grace_seconds)
        if process in self._started:
            self._started.remove(process)

    def end_all(self):
        while self._started:
            self.end(self._started[-1])


def wait_until(predicate, timeout, interval=0.05, what="condition"):
    """Polls predicate until it gives a true value, which is returned; raises after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)
