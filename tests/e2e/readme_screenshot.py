#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Takes the README's picture of the diary: the real window, frame and all, on a private display,
with a Japanese entry typed in and a few earlier days of the month holding entries.

    readme_screenshot.py --program build/velmora \\
        --entry-tool build/tests/e2e/entry_file_tool --output docs/velmora-window.png
"""

import sys

# The scripts run from the source tree, which is no place for compiled modules.
sys.dont_write_bytecode = True

import argparse
import datetime
import os
import subprocess
import tempfile

from journey import Journey

PASSWORD = "2468"
ENTRY = ("今日は朝から晴れ。午後は川沿いを散歩して、写真を何枚か撮った。\n"
         "帰りに本屋へ寄り、文庫本を二冊買う。\n"
         "\n"
         "夜は友人と電話で近況を話した。来月の旅行の計画も少し進んだ。\n"
         "明日は図書館へ行く予定。")
EARLIER = "買い物と掃除。\n早めに寝た。"


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--entry-tool", required=True)
    parser.add_argument("--output", required=True, help="the PNG to write")
    args = parser.parse_args()
    output = os.path.abspath(args.output)

    # The program's log goes to a folder of its own, not next to the picture.
    log_dir = os.path.join(tempfile.gettempdir(), "velmora-readme-screenshot")
    with Journey(args.program, args.entry_tool, log_dir) as j:
        j.start_display(ENTRY)
        folder = j.new_folder()
        today = datetime.date.today()
        for back in (1, 3, 6):  # earlier days of the month, drawn in bold as days with entries
            day = today - datetime.timedelta(days=back)
            if day.month == today.month:
                folder.write_entry(day, int(PASSWORD), EARLIER.replace("\n", "\r\n"))
        # A little larger than the smallest window, with a font that reads well in a picture.
        folder.write_settings(10, 760 * 15, 480 * 15)
        run = j.start(folder)
        window = run.main_window()
        window.set_password(PASSWORD)
        window.click_entry_box()
        window.type(ENTRY)
        window.settle()

        x, y, width, height = j.desktop.geometry(window.id)
        left, right, top, bottom = j.desktop.frame_extents(window.id)
        crop = f"{width + left + right}x{height + top + bottom}+{x - left}+{y - top}"
        subprocess.run(["import", "-window", "root", "-crop", crop, "+repage", output],
                       env=j.session.env, check=True, timeout=30)
        window.close_with_alt_f4()
        run.expect_exit(0)
    print(f"wrote {output}")


if __name__ == "__main__":
    main()
