# SPDX-License-Identifier: GPL-3.0-or-later
"""Programs run as an unprivileged user when the journey runs as root: a Wayland compositor,
like Mozc, expects a user's own runtime folder, and none of it should run as root."""

import os
import pwd
import shutil

from input_methods import Skipped

UNPRIVILEGED_USER = "nobody"


class User:
    """The user programs run as: "nobody" when running as root, else the current user."""

    def __init__(self):
        self.account = None
        if os.geteuid() != 0:
            return
        if not shutil.which("setpriv"):
            raise Skipped("running as root, and setpriv (util-linux) is missing to run the "
                          "journey's programs as an unprivileged user")
        try:
            self.account = pwd.getpwnam(UNPRIVILEGED_USER)
        except KeyError:
            raise Skipped(f"running as root, and there is no user {UNPRIVILEGED_USER!r} to "
                          "run the journey's programs as") from None

    def command(self, env, argv):
        """argv run as this user, with exactly env as its environment."""
        prefix = []
        if self.account:
            prefix = ["setpriv", f"--reuid={self.account.pw_uid}",
                      f"--regid={self.account.pw_gid}", "--clear-groups"]
        return prefix + ["env", "-i", *(f"{k}={v}" for k, v in env.items()), *argv]

    def hand_over(self, path):
        """Gives a folder and all in it to this user."""
        if not self.account:
            return
        for root, dirs, files in os.walk(path):
            for name in [root, *(os.path.join(root, n) for n in dirs + files)]:
                os.chown(name, self.account.pw_uid, self.account.pw_gid)
