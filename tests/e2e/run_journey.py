#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs end-to-end journeys of the diary on a private X display, or lists them.

    run_journey.py --program PATH --entry-tool PATH [--tool PATH] --output-dir DIR JOURNEY...
    run_journey.py --list

Each journey gets a display of its own (Xvfb with openbox) and fresh diary folders. When a step
fails, a picture of the screen and a copy of the diary folders go into the output folder, and
their paths are printed. A journey that takes longer than --budget seconds fails, and every
process it started is ended either way.

--list prints each journey's name and its CTest labels (separated by commas), one journey a
line; the build registers one test for each, so a journey added to the registry below is all a
new journey needs.
"""

import sys

# The scripts run from the source tree, which is no place for compiled modules.
sys.dont_write_bytecode = True

import argparse

import journey
from desktop_journeys import DESKTOP_JOURNEYS
from ime_journeys import IME_JOURNEYS
from sync_journeys import SYNC_JOURNEYS
from journeys import CHARACTERS, JOURNEYS

# The registry: every journey, and the CTest labels it carries.
LABELS = {
    **{name: "e2e" for name in JOURNEYS},
    **{name: "e2e,ime" for name in IME_JOURNEYS},
    **{name: "e2e" for name in DESKTOP_JOURNEYS},
    "screen_reader_hears_each_control": "e2e,a11y",
    "native_wayland_keeps_the_size": "e2e,wayland",
    **{name: "e2e,sync" for name in SYNC_JOURNEYS},
}
JOURNEYS = {**JOURNEYS, **IME_JOURNEYS, **DESKTOP_JOURNEYS, **SYNC_JOURNEYS}


def run(name, args):
    def on_its_display(j):
        j.start_display(CHARACTERS)
        JOURNEYS[name](j)

    return journey.run(name, on_its_display, args.output_dir, args.budget, program=args.program,
                       entry_tool=args.entry_tool, tool=args.tool)


def main():
    if sys.argv[1:] == ["--list"]:
        for name in sorted(JOURNEYS):
            print(name, LABELS[name])
        return 0
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the built velmora executable")
    parser.add_argument("--entry-tool", required=True, help="the built entry_file_tool")
    parser.add_argument("--tool", help="the built velmora-tool")
    parser.add_argument("--output-dir", required=True, help="where failures are recorded")
    parser.add_argument("--budget", type=int, default=150, help="seconds for each journey")
    parser.add_argument("journeys", nargs="+", choices=sorted(JOURNEYS) + ["all"])
    args = parser.parse_args()
    names = sorted(JOURNEYS) if "all" in args.journeys else args.journeys
    results = [run(name, args) for name in names]
    if any(result == 1 for result in results):
        return 1
    # A journey that could not run is never counted as passed.
    return journey.SKIPPED if journey.SKIPPED in results else 0


if __name__ == "__main__":
    sys.exit(main())
