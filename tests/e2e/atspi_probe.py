# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader sees of a program, through AT-SPI: run with a Python that has pyatspi.

    atspi_probe.py tree PID        the program's accessible tree, as JSON on standard output
    atspi_probe.py events PID S    its focus and name-change events for S seconds, one JSON line
                                   each, after a line "ready" once listening

Roles are AT-SPI's role names ("frame", "table cell"); relations name their targets by name.
"""

import json
import sys

import pyatspi
from gi.repository import GLib


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def node(accessible, depth=0):
    relations = {}
    for relation in accessible.getRelationSet():
        targets = [relation.getTarget(i) for i in range(relation.getNTargets())]
        relations[pyatspi.relationToString(relation.getRelationType()).lower()] = [
            t.name for t in targets if t is not None]
    states = accessible.getState()
    entry = {
        "role": accessible.getRoleName(),
        "name": accessible.name,
        "description": accessible.description,
        "relations": relations,
        "focused": states.contains(pyatspi.STATE_FOCUSED),
        "selected": states.contains(pyatspi.STATE_SELECTED),
        "children": [],
    }
    if depth < 12:
        for child in accessible:
            if child is not None:
                entry["children"].append(node(child, depth + 1))
    return entry


def tree(pid):
    app = application(pid)
    if app is None:
        print(json.dumps(None))
        return
    print(json.dumps(node(app), ensure_ascii=False))


def events(pid, seconds):
    def heard(event):
        source = event.source
        try:
            if source.get_process_id() != pid:
                return
            print(json.dumps({"type": event.type, "role": source.getRoleName(),
                              "name": source.name, "detail": event.detail1},
                             ensure_ascii=False), flush=True)
        except Exception:  # the source may be gone already
            pass

    pyatspi.Registry.registerEventListener(
        heard, "object:property-change:accessible-name", "object:state-changed:focused")
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop())
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()


if __name__ == "__main__":
    if sys.argv[1] == "tree":
        tree(int(sys.argv[2]))
    else:
        events(int(sys.argv[2]), float(sys.argv[3]))
