# SPDX-License-Identifier: GPL-3.0-or-later
"""Processes that a journey's helpers start on their own (a bus's services), found again by a
value only the journey's environment holds, and ended by their ids."""

import os
import signal
import time


def end_processes_with(marker):
    """Ends every process whose environment holds marker ("NAME=value"): first asked, then
    killed."""
    needle = marker.encode() + b"\0"
    for attempt in range(2):
        left = []
        for pid in (int(name) for name in os.listdir("/proc") if name.isdigit()):
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    if needle in f.read():
                        left.append(pid)
            except OSError:
                continue  # ended meanwhile, or not ours to read
        for pid in left:
            try:
                os.kill(pid, signal.SIGTERM if attempt == 0 else signal.SIGKILL)
            except ProcessLookupError:
                pass
        if not left:
            return
        time.sleep(0.5)
