# SPDX-License-Identifier: GPL-3.0-or-later
"""The diary's files in a working directory, read and written through the entry file tool."""

import errno
import fcntl
import os
import subprocess

WRONG_PASSWORD = 3


class WrongPassword(Exception):
    pass


class DiaryFolder:
    def __init__(self, path, entry_tool):
        self.path = path
        self._tool = entry_tool

    @property
    def data_dir(self):
        return os.path.join(self.path, "data")

    @property
    def settings_file(self):
        return os.path.join(self.path, "velmora.ini")

    def diary_locked(self):
        """Whether a program holds the diary's lock: the kernel's lock (flock) on data/ itself,
        which the window and the tool share."""
        fd = os.open(self.data_dir, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError as error:
            if error.errno != errno.EWOULDBLOCK:
                raise
            return True
        finally:
            os.close(fd)  # also lets go of a lock taken here
        return False

    def entry_file(self, day):
        return os.path.join(self.data_dir, day.strftime("%y%m%d") + ".dia")

    def has_entry(self, day):
        return os.path.exists(self.entry_file(day))

    def entry_days(self):
        if not os.path.isdir(self.data_dir):
            return []
        return sorted(name for name in os.listdir(self.data_dir))

    def read_entry(self, day, password):
        """The entry text of a day, with CR LF line breaks, as the program saved it."""
        result = subprocess.run(
            [self._tool, "read", self.entry_file(day), str(password)],
            capture_output=True, timeout=20)
        if result.returncode == WRONG_PASSWORD:
            raise WrongPassword(f"{self.entry_file(day)} is not saved with password {password}")
        if result.returncode != 0:
            raise RuntimeError(result.stderr.decode(errors="replace").strip())
        return result.stdout.decode("utf-8")

    def write_entry(self, day, password, text):
        """Writes a day's entry as the program would; text uses CR LF line breaks."""
        os.makedirs(self.data_dir, exist_ok=True)
        result = subprocess.run(
            [self._tool, "write", self.entry_file(day), str(password)],
            input=text.encode("utf-8"), capture_output=True, timeout=20)
        if result.returncode != 0:
            raise RuntimeError(result.stderr.decode(errors="replace").strip())

    def read_settings(self):
        with open(self.settings_file, "rb") as f:
            return f.read()

    def write_settings(self, font_size, outer_width_twips, outer_height_twips):
        with open(self.settings_file, "wb") as f:
            f.write(f" {font_size}\r\n {outer_width_twips}\r\n {outer_height_twips}\r\n".encode())

    def settings_values(self):
        """The three numbers of the settings file: font size, outer width, outer height."""
        lines = self.read_settings().split(b"\r\n")
        if len(lines) != 4 or lines[3] != b"":
            raise AssertionError(f"velmora.ini is not three CR LF lines: {self.read_settings()!r}")
        return tuple(float(line) for line in lines[:3])
