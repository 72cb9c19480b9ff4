# SPDX-License-Identifier: GPL-3.0-or-later
"""Spare keys of the private display's keyboard, given the characters it does not have.

xdotool types a character missing from the keyboard by remapping a key for that one press and
back again. Each change of the keyboard map reaches Qt and the window manager only a moment
later, so characters get dropped and the window manager misses its own shortcuts (Alt+F4).
So every character a journey will type is put on a key of its own once, before the window
manager and the program start, and the map never changes while they run.
"""

import re


def on_us_keyboard(char):
    return " " <= char <= "~"


def spare_key_codes(keymap_table):
    """Key codes that nothing needs: those with no symbol, or with multimedia symbols (XF86...)
    only. keymap_table is the output of `xmodmap -pke`."""
    codes = []
    for line in keymap_table.splitlines():
        match = re.match(r"keycode\s+(\d+)\s*=(.*)", line)
        if not match:
            continue
        symbols = match.group(2).split()
        if all(s.startswith("XF86") or s == "NoSymbol" for s in symbols):
            codes.append(int(match.group(1)))
    return codes


def key_assignments(keymap_table, characters):
    """xmodmap expressions that put each character missing from the keyboard on a spare key,
    on both levels so that a held Shift changes nothing."""
    missing = sorted({c for c in characters if not on_us_keyboard(c) and c != "\n"})
    codes = spare_key_codes(keymap_table)
    if len(missing) > len(codes):
        raise RuntimeError(
            f"{len(missing)} characters to type but only {len(codes)} spare keys on the keyboard")
    return [f"keycode {code} = U{ord(c):04X} U{ord(c):04X}" for code, c in zip(codes, missing)]
