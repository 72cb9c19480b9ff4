#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when the journeys the build registers differ from the journeys of journeys.py,
ime_journeys.py and sync_journeys.py.

    check_journey_list.py JOURNEY...

A journey that the build does not register would never run; a registered name without its
journey would fail only when run.
"""

import sys

# The scripts run from the source tree, which is no place for compiled modules.
sys.dont_write_bytecode = True

from ime_journeys import IME_JOURNEYS
from sync_journeys import SYNC_JOURNEYS
from journeys import JOURNEYS

JOURNEYS = {**JOURNEYS, **IME_JOURNEYS, **SYNC_JOURNEYS}


def main(names):
    unregistered = sorted(set(JOURNEYS) - set(names))
    unknown = sorted(set(names) - set(JOURNEYS))
    for name in unregistered:
        print(f"{name} is a journey of journeys.py, ime_journeys.py or sync_journeys.py but not listed in tests/e2e/CMakeLists.txt")
    for name in unknown:
        print(f"{name} is listed in tests/e2e/CMakeLists.txt but is no journey of journeys.py, ime_journeys.py or sync_journeys.py")
    return 1 if unregistered or unknown else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
