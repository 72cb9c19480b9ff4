#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Installs the built diary into a temporary folder (DESTDIR) and uses it as a desktop would.

    check_install.py --cmake PATH --build-dir DIR --entry-tool PATH --output-dir DIR

Checks that `cmake --install` puts the program, its launcher, the menu entry and the icons where
desktops look for them, that desktop-file-validate accepts the menu entry, and that the command
of the menu entry, started in the home folder as a menu starts it, keeps the diary in ~/Velmora,
or in $VELMORA_DIARY_DIR when that is set.
"""

import sys

# The scripts run from the source tree, which is no place for compiled modules.
sys.dont_write_bytecode = True

import argparse
import glob
import os
import stat
import subprocess

from desktop_entry import exec_command, read_keys
from diary_program import FOLDER_MISSING
import journey
from journeys import check, same


def install(cmake, build_dir, destdir, prefix):
    env = dict(os.environ, DESTDIR=destdir)
    result = subprocess.run([cmake, "--install", build_dir, "--prefix", prefix],
                            env=env, capture_output=True, text=True, timeout=120)
    check(result.returncode == 0, f"cmake --install failed:\n{result.stdout}{result.stderr}")
    return destdir + prefix


def check_installed_files(root):
    for name in ("bin/velmora", "bin/velmora-launcher", "bin/velmora-tool"):
        path = os.path.join(root, name)
        check(os.path.isfile(path) and os.access(path, os.X_OK), f"{path} is not an executable")
    with open(os.path.join(root, "bin/velmora-launcher"), "rb") as f:
        same(f.readline(), b"#!/bin/sh\n", "the launcher's first line")
    check(os.path.isfile(os.path.join(root, "share/man/man1/velmora-tool.1.gz")),
          "no manual page of velmora-tool")
    check(os.path.isfile(os.path.join(root, "share/icons/hicolor/scalable/apps/velmora.svg")),
          "no scalable icon")
    pngs = glob.glob(os.path.join(root, "share/icons/hicolor/*x*/apps/velmora.png"))
    check(pngs, "no bitmap icon in share/icons/hicolor/<size>/apps")
    for png in pngs:
        with open(png, "rb") as f:
            header = f.read(24)
        size = f"{int.from_bytes(header[16:20], 'big')}x{int.from_bytes(header[20:24], 'big')}"
        same(os.path.basename(os.path.dirname(os.path.dirname(png))), size,
             f"the folder of {png}, named after its size")


def check_desktop_file(root, prefix):
    """Validates the menu entry and gives the launcher it runs, as a path inside root."""
    path = os.path.join(root, "share/applications/velmora.desktop")
    check(os.path.isfile(path), f"no menu entry at {path}")
    result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True,
                            timeout=30)
    complaints = [line for line in (result.stdout + result.stderr).splitlines()
                  if "error" in line or "warning" in line]
    check(result.returncode == 0 and not complaints,
          f"desktop-file-validate rejects {path}:\n{result.stdout}{result.stderr}")
    keys = read_keys(path)
    for key, value in (("Type", "Application"), ("Name", "Velmora"), ("Name[ja]", "ヴェルモラ"),
                       ("Icon", "velmora"), ("Categories", "Office;Calendar;"),
                       ("Terminal", "false")):
        same(keys.get(key), value, f"{key} of the menu entry")
    check(keys.get("Comment") and keys.get("Comment[ja]"), "the menu entry lacks a comment")
    command = exec_command(keys["Exec"])
    same(command, [os.path.join(prefix, "bin", "velmora-launcher")], "the menu entry's command")
    same(keys.get("TryExec"), command[0], "TryExec of the menu entry")
    return root[:-len(prefix)] + command[0]


def start_from_menu(j, launcher, folder, extra_env=None):
    """Runs the menu entry's command in the home folder, answers the first-start message and
    closes the window: the diary must then be kept in folder."""
    run = j.start(folder, command=[launcher], cwd=j.home, extra_env=extra_env)
    run.dismiss_message(FOLDER_MISSING)
    run.main_window().close_with_alt_f4()
    run.expect_exit(0)
    check(os.path.isdir(folder.data_dir), f"no data folder in {folder.path}")
    check(os.path.isfile(folder.settings_file), f"no velmora.ini in {folder.path}")
    same(stat.S_IMODE(os.stat(folder.path).st_mode), 0o700, f"the permissions of {folder.path}")


def check_install(j, args):
    # A prefix with a blank: the menu entry must quote the launcher's path.
    for prefix in ("/usr/local", "/opt/Velmora Diary"):
        destdir = j.scratch_path("installed-" + prefix.strip("/").replace("/", "-"))
        root = install(args.cmake, args.build_dir, destdir, prefix)
        check_installed_files(root)
        launcher = check_desktop_file(root, prefix)

    j.start_display("")
    start_from_menu(j, launcher, j.folder_at(os.path.join(j.home, "Velmora")))
    home_before = sorted(os.listdir(j.home))
    chosen = j.folder_at(j.scratch_path("elsewhere", "my diary"))
    start_from_menu(j, launcher, chosen, extra_env={"VELMORA_DIARY_DIR": chosen.path})
    same(sorted(os.listdir(j.home)), home_before, "the home folder after a run elsewhere")
    check(not os.path.exists(os.path.join(j.home, "data")), "the diary was kept in the home folder")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--entry-tool", required=True)
    parser.add_argument("--output-dir", required=True)
    parser.add_argument("--budget", type=int, default=150)
    args = parser.parse_args()
    return journey.run("install", lambda j: check_install(j, args), args.output_dir, args.budget,
                       entry_tool=args.entry_tool)


if __name__ == "__main__":
    sys.exit(main())
