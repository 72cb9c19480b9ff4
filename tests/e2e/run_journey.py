#!/usr/bin/env python3
"""Runs one end-to-end journey of the diary on a private X display.

    run_journey.py --program PATH --entry-tool PATH --output-dir DIR JOURNEY...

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

from journey import Journey
from journeys import CHARACTERS, JOURNEYS


class OutOfTime(Exception):
    pass


def _raise_out_of_time(signum, _frame):
    raise OutOfTime(f"stopped by signal {signum}: out of time, or asked to stop")


def run(name, args):
    output_dir = os.path.join(args.output_dir, name)
    started = time.monotonic()
    with Journey(args.program, args.entry_tool, output_dir) as journey:
        try:
            journey.start_display(CHARACTERS)
            JOURNEYS[name](journey)
        except BaseException:
            traceback.print_exc()
            for kept in journey.record_failure():
                print(f"kept for inspection: {kept}")
            print(f"FAIL {name} after {time.monotonic() - started:.1f} s")
            return False
    print(f"PASS {name} in {time.monotonic() - started:.1f} s")
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the built velmora executable")
    parser.add_argument("--entry-tool", required=True, help="the built entry_file_tool")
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
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
