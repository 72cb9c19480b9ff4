#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs one end-to-end journey of the diary on a private X display.

    run_journey.py --program PATH --entry-tool PATH [--tool PATH] --output-dir DIR JOURNEY...

Each journey gets a display of its own (Xvfb with openbox) and fresh diary folders. When a step
fails, a picture of the screen and a copy of the diary folders go into the output folder, and
their paths are printed. A journey that takes longer than --budget seconds fails, and every
process it started is ended either way.
"""

import sys

# The scripts run from the source tree, which is no place for compiled modules.
sys.dont_write_bytecode = True

import argparse
import os
import signal
import time
import traceback

from ime_journeys import IME_JOURNEYS
from input_methods import Skipped
from journey import Journey
from sync_journeys import SYNC_JOURNEYS
from journeys import CHARACTERS, JOURNEYS

JOURNEYS = {**JOURNEYS, **IME_JOURNEYS, **SYNC_JOURNEYS}
# CTest reads this status as "skipped": the journey could not run on this machine.
SKIPPED = 77


class OutOfTime(Exception):
    pass


def _raise_out_of_time(signum, _frame):
    raise OutOfTime(f"stopped by signal {signum}: out of time, or asked to stop")


def run(name, args):
    output_dir = os.path.join(args.output_dir, name)
    started = time.monotonic()
    with Journey(args.program, args.entry_tool, output_dir, tool=args.tool) as journey:
        try:
            journey.start_display(CHARACTERS)
            JOURNEYS[name](journey)
        except Skipped as reason:
            print(f"SKIPPED {name}: {reason}")
            return SKIPPED
        except BaseException:
            traceback.print_exc()
            for kept in journey.record_failure():
                print(f"kept for inspection: {kept}")
            print(f"FAIL {name} after {time.monotonic() - started:.1f} s")
            return 1
    print(f"PASS {name} in {time.monotonic() - started:.1f} s")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the built velmora executable")
    parser.add_argument("--entry-tool", required=True, help="the built entry_file_tool")
    parser.add_argument("--tool", help="the built velmora-tool")
    parser.add_argument("--output-dir", required=True, help="where failures are recorded")
    parser.add_argument("--budget", type=int, default=150, help="seconds for all the journeys")
    parser.add_argument("journeys", nargs="+", choices=sorted(JOURNEYS) + ["all"])
    args = parser.parse_args()
    names = sorted(JOURNEYS) if "all" in args.journeys else args.journeys

    # Bounded, and cleaned up when CTest gives up on us too: both arrive as an exception in the
    # journey, whose cleanup then ends every process it started.
    signal.signal(signal.SIGALRM, _raise_out_of_time)
    signal.signal(signal.SIGTERM, _raise_out_of_time)
    signal.alarm(args.budget)
    results = [run(name, args) for name in names]
    signal.alarm(0)
    if any(result == 1 for result in results):
        return 1
    # A journey that could not run is never counted as passed.
    return SKIPPED if SKIPPED in results else 0


if __name__ == "__main__":
    sys.exit(main())
