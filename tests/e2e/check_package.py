#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the Debian package from the build folder, installs it, uses it and removes it again.

    check_package.py --cpack PATH --build-dir DIR --version X.Y.Z --entry-tool PATH
                     --output-dir DIR [--expect-tool 0|1]

Checks the package's fields and files and that lintian finds no error in it, then unpacks it
into a throw-away root: a test run changes nothing outside its build and temporary folders.
Asked to with VELMORA_TEST_INSTALL_PACKAGE=1 (CI does, through .ci/run), it installs the package
for real with apt-get instead, as root, where that pulls in nothing else and no velmora is
installed already (failing otherwise), and removes it at the end whatever happened, checking
that none of its files is left. Either way the installed menu entry, software-centre metadata
and manual pages are validated, and the installed program is started from the menu entry's
command under the X server, keeping its diary in a folder given by VELMORA_DIARY_DIR.
"""

import sys

# The scripts run from the source tree, which is no place for compiled modules.
sys.dont_write_bytecode = True

import argparse
import contextlib
import fcntl
import glob
import os
import signal
import subprocess

from check_install import check_desktop_file, check_installed_files, start_from_menu
import journey
from journeys import check, same

# What the window needs at run time that no shared library names.
RUN_TIME_PACKAGES = ("fonts-ipafont-gothic", "qt6-translations-l10n")
# Set to 1, the package is installed on this machine for real.
INSTALL_FOR_REAL = "VELMORA_TEST_INSTALL_PACKAGE"
# Every package test on this machine installs the same package: one at a time.
INSTALL_LOCK = "/run/lock/velmora-package-test.lock"


def run(command, timeout=120, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout, **kwargs)


def build_package(args, folder):
    result = run([args.cpack, "-G", "DEB", "--config",
                  os.path.join(args.build_dir, "CPackConfig.cmake"), "-B", folder], timeout=300)
    check(result.returncode == 0, f"cpack failed:\n{result.stdout}{result.stderr}")
    debs = glob.glob(os.path.join(folder, "*.deb"))
    check(len(debs) == 1, f"cpack made {debs}, not one package")
    return debs[0]


def field(deb, name):
    result = run(["dpkg-deb", "--field", deb, name])
    check(result.returncode == 0, f"dpkg-deb --field failed:\n{result.stderr}")
    return result.stdout.strip()


def check_fields(deb, version):
    architecture = run(["dpkg", "--print-architecture"]).stdout.strip()
    same(field(deb, "Package"), "velmora", "the package's name")
    same(field(deb, "Version"), version, "the package's version")
    same(field(deb, "Architecture"), architecture, "the package's architecture")
    same(os.path.basename(deb), f"velmora_{version}_{architecture}.deb", "the package's file")
    for name in ("Section", "Maintainer", "Description"):
        check(field(deb, name), f"the package has no {name}")
    depends = [d.split()[0] for d in field(deb, "Depends").split(", ")]
    for needed in RUN_TIME_PACKAGES + ("libqt6widgets6", "libc6"):
        check(needed in depends, f"the package does not depend on {needed}: {depends}")
    recommends = [d.split()[0] for d in field(deb, "Recommends").split(", ")]
    check("qt6-wayland" in recommends, f"the package does not recommend qt6-wayland: {recommends}")


def package_files(deb):
    """The files and links of the package, as absolute paths."""
    result = run(["dpkg-deb", "--contents", deb])
    check(result.returncode == 0, f"dpkg-deb --contents failed:\n{result.stderr}")
    files = []
    for line in result.stdout.splitlines():
        kind, name = line[0], line.split(None, 5)[5].split(" -> ")[0]
        if kind != "d":
            files.append(name.lstrip("."))
    return files


def check_contents(files, expect_tool):
    wanted = ["/usr/bin/velmora", "/usr/bin/velmora-launcher",
              "/usr/share/applications/velmora.desktop",
              "/usr/share/icons/hicolor/scalable/apps/velmora.svg",
              "/usr/share/icons/hicolor/48x48/apps/velmora.png",
              "/usr/share/man/man1/velmora.1.gz", "/usr/share/man/man1/velmora-launcher.1.gz",
              "/usr/share/doc/velmora/copyright"]
    if expect_tool:
        wanted += ["/usr/bin/velmora-tool", "/usr/share/man/man1/velmora-tool.1.gz"]
    for path in wanted:
        check(path in files, f"the package lacks {path}")
    check([f for f in files if f.startswith("/usr/share/metainfo/")],
          "the package has no software-centre metadata")
    outside = [f for f in files if not f.startswith("/usr/")]
    check(not outside, f"the package installs outside /usr: {outside}")


def check_lintian(deb):
    result = run(["lintian", "--fail-on", "error", deb], timeout=300)
    print(f"lintian:\n{result.stdout}{result.stderr}")
    check(result.returncode == 0, "lintian finds errors in the package")


def check_metadata(root, files):
    """Validates the installed software-centre metadata and manual pages."""
    metainfo = [f for f in files if f.startswith("/usr/share/metainfo/")]
    for path in metainfo:
        result = run(["appstreamcli", "validate", "--no-net", "--pedantic", root + path])
        check(result.returncode == 0,
              f"appstreamcli rejects {path}:\n{result.stdout}{result.stderr}")
        with open(root + path, encoding="utf-8") as f:
            text = f.read()
        check('<launchable type="desktop-id">velmora.desktop</launchable>' in text,
              f"{path} does not launch the installed menu entry")
    for page in (f for f in files if f.startswith("/usr/share/man/")):
        check(page.endswith(".gz"), f"{page} is not compressed")
        result = run(["man", "--warnings", "-l", root + page],
                     env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
        check(result.returncode == 0 and not result.stderr.strip(),
              f"man warns about {page}:\n{result.stderr}")
        check("NAME" in result.stdout and "velmora" in result.stdout,
              f"{page} does not render as a manual page:\n{result.stdout[:400]}")


def use_installed(j, root, files):
    """Checks what is installed under root (/ for a real install), then starts it."""
    check_metadata(root, files)
    check_installed_files(root + "/usr")
    launcher = check_desktop_file(root + "/usr", "/usr")
    same(launcher, root + "/usr/bin/velmora-launcher", "the installed launcher")
    j.start_display("")
    chosen = j.folder_at(j.scratch_path("elsewhere", "my diary"))
    start_from_menu(j, launcher, chosen, extra_env={"VELMORA_DIARY_DIR": chosen.path})


def is_installed():
    result = run(["dpkg-query", "--show", "--showformat=${Status}", "velmora"])
    return result.returncode == 0 and result.stdout.endswith(" installed")


def why_not_installed_for_real(deb):
    """Why the package cannot be installed on this machine for the test, or None."""
    if os.geteuid() != 0:
        return "not root"
    if is_installed():
        return "a velmora package is installed already, and stays untouched"
    result = run(["apt-get", "--simulate", "--no-install-recommends", "install", deb])
    if result.returncode != 0:
        return f"apt-get cannot install it:\n{result.stdout}{result.stderr}"
    others = [line for line in result.stdout.splitlines()
              if line.startswith("Inst ") and not line.startswith("Inst velmora ")]
    if others:
        return "it would install other packages too: " + ", ".join(o.split()[1] for o in others)
    return None


@contextlib.contextmanager
def time_limit_held():
    """Holds the journey's time limit and a request to stop until the block has run, then acts
    on them. Raised in the middle of subprocess.run, they would kill apt-get halfway through an
    installation, leaving dpkg's database broken for every later apt-get on the machine."""
    caught = []
    held = (signal.SIGALRM, signal.SIGTERM)
    previous = {number: signal.signal(number, lambda signum, _frame: caught.append(signum))
                for number in held}
    try:
        yield
    finally:
        for number, handler in previous.items():
            signal.signal(number, handler)
        if caught and callable(previous[caught[0]]):
            previous[caught[0]](caught[0], None)


def apt_get(*arguments):
    with time_limit_held():
        return run(["apt-get", "-o", "DPkg::Lock::Timeout=300", "-y", *arguments],
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"), timeout=600)


@contextlib.contextmanager
def installed_for_real(deb, files):
    try:
        # Inside: a time limit reached during the installation still removes the package.
        result = apt_get("--no-install-recommends", "install", deb)
        check(result.returncode == 0, f"apt-get install failed:\n{result.stdout}{result.stderr}")
        yield
    finally:
        # The package leaves the machine whatever happened, even when time is up.
        signal.alarm(0)
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        removed = apt_get("remove", "velmora")
        left = [f for f in files if os.path.lexists(f)]
        left += [d for d in ("/usr/share/doc/velmora",) if os.path.lexists(d)]
        # Drops dpkg's record of the package too, whatever the removal did.
        apt_get("purge", "velmora")
        check(removed.returncode == 0,
              f"apt-get remove failed:\n{removed.stdout}{removed.stderr}")
        check(not left, f"apt-get remove left files of the package behind: {left}")
        check(not is_installed(), "velmora is still installed after apt-get remove")


def check_debian_package(j, args):
    deb = build_package(args, j.scratch_path("package"))
    check_fields(deb, args.version)
    files = package_files(deb)
    check_contents(files, args.expect_tool)
    check_lintian(deb)

    if os.environ.get(INSTALL_FOR_REAL) == "1":
        with open(INSTALL_LOCK if os.geteuid() == 0 else os.devnull, "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            reason = why_not_installed_for_real(deb)
            check(reason is None, f"{INSTALL_FOR_REAL}=1, but the package cannot be installed "
                                  f"for real: {reason}")
            print("installing the package for real with apt-get")
            with installed_for_real(deb, files):
                use_installed(j, "", files)
            return
    print(f"unpacking the package into a throw-away root ({INSTALL_FOR_REAL}=1 installs it)")
    root = j.scratch_path("root")
    result = run(["dpkg-deb", "--extract", deb, root])
    check(result.returncode == 0, f"dpkg-deb --extract failed:\n{result.stderr}")
    use_installed(j, root, files)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--entry-tool", required=True)
    parser.add_argument("--output-dir", required=True)
    parser.add_argument("--budget", type=int, default=150)
    parser.add_argument("--expect-tool", type=int, choices=(0, 1), default=0,
                        help="1: the build has the command-line tool, so the package must hold it")
    args = parser.parse_args()
    return journey.run("debian_package", lambda j: check_debian_package(j, args),
                       args.output_dir, args.budget, entry_tool=args.entry_tool)


if __name__ == "__main__":
    sys.exit(main())
