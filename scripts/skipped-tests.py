#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lists what a CTest run skipped, from its JUnit report (ctest --output-junit): whole tests
that reported skipped and the rows of Qt tests that skipped (their `SKIP   :` lines, which CTest
counts as passed). Exits 1 when any of them should have run.

Every tool is installed where this is asked, so nothing should skip, with one exception: with
--ordinary-user, a skip whose reason says it "needs root" (mounting, another user's files) is
listed but allowed.

Usage: skipped-tests.py [--ordinary-user] JUNIT_XML
"""

import re
import sys
import xml.etree.ElementTree as ElementTree

ROOT_ONLY = "needs root"
QT_SKIP = re.compile(r"^SKIP\s+:\s+(.*)$")


def skips(report):
    """(test, what skipped, reason) for each skip in the report."""
    for case in ElementTree.parse(report).getroot().iter("testcase"):
        name = case.get("name")
        output = case.findtext("system-out") or ""
        if case.get("status") == "notrun":
            reason = " ".join(line.strip() for line in output.splitlines() if line.strip())
            yield name, "the whole test", reason or "no reason given"
            continue
        for line in output.splitlines():
            if match := QT_SKIP.match(line):
                # "TestClass::function(row) reason"; rows may hold brackets themselves.
                yield name, "a row", match.group(1).strip()


def main(argv):
    ordinary_user = "--ordinary-user" in argv
    reports = [arg for arg in argv if arg != "--ordinary-user"]
    if len(reports) != 1:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    wrong = allowed = 0
    for test, what, reason in skips(reports[0]):
        if ordinary_user and ROOT_ONLY in reason:
            allowed += 1
            print(f"  skipped, allowed for an ordinary user: {test}: {what}: {reason}")
        else:
            wrong += 1
            print(f"  SKIPPED, should have run: {test}: {what}: {reason}")
    if wrong:
        print(f"{wrong} skipped where every tool is installed; the run was smaller than it says")
        return 1
    if allowed:
        print(f"{allowed} skipped that need root; run as root to run them too")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
