# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys of a Japanese user who types through a real input method: fcitx5 and ibus, each
with Mozc, which converts typed romaji into Japanese."""

import datetime
import os
import time

from diary_program import ENTRY_BOX_LEFT_TOP, FONT_SIZE_BOX, PASSWORD_BOX
from input_methods import InputMethod
from journeys import check, other_days, same
from processes import wait_until

REFUSED = "^入力できない文字$"
# Mozc's conversions of the romaji typed below, its first candidates.
KYOUHAAME_CONVERTED = "今日は雨"
AME_CONVERTED = "雨"
# Mozc's candidates for "はーと" hold ♡ and ♥, which Shift-JIS cannot hold. With no history of
# its own (each journey has a fresh home), Mozc 2.28 lists ♡ fourth; once a candidate has been
# committed, Mozc lists it first.
HEART_CANDIDATE_FRESH = 4
HEART_CANDIDATES_TRIED = 8


def _uncovered_day(today):
    """Another day of the month in the calendar's first three columns (Sunday to Tuesday): the
    candidate window, which opens below the entry's first line, may cover the others."""
    return next(day for day in other_days(today, 30) if day.isoweekday() in (7, 1, 2))


def _start(j, framework):
    im = InputMethod(framework, j)
    im.start()
    folder = j.new_folder()
    os.makedirs(folder.data_dir)
    im.hand_over(folder.path)
    run = j.start(folder, command=im.command([j.program]))
    window = run.main_window()
    window.month()  # read off the calendar before a candidate window may cover it
    window.click_entry_box()
    return folder, run, window


# Colour values that a few composed characters add to the entry's first lines; a caret is less.
SHOWN_INK = 600


def _entry_ink(window):
    picture = window.picture()
    left, top = ENTRY_BOX_LEFT_TOP
    return picture.ink(left + 3, top + 3, min(left + 300, picture.width),
                       min(top + 60, picture.height))


def _typed(window, romaji, *keys, composed=False):
    """Types romaji, then keys (Space converts, Return commits), and lets the input method
    catch up, as a user who looks at the screen before going on would. composed: the text is
    left being composed, and is waited for on screen first."""
    before = _entry_ink(window) if composed else 0
    window.type(romaji)
    if keys:
        window.desktop.key(*keys, delay_ms=120)
    if composed:
        wait_until(lambda: _entry_ink(window) - before >= SHOWN_INK, 15,
                   what=f"the input method to show what {romaji!r} composes")
    time.sleep(0.5)
    window.settle()


def _typing(j, framework):
    """Converted and committed text, a composition pending at a date click and another at
    Alt+F4 with a password in the box, and a font size typed with the input method on."""
    folder, run, window = _start(j, framework)
    today = datetime.date.today()
    other = _uncovered_day(today)

    _typed(window, "kyouhaame", "space", "Return")
    window.desktop.key("Return")
    _typed(window, "ashita", composed=True)  # あした, not committed
    window.click_day(other)
    window.wait_selected(other)
    same(folder.read_entry(today, 0), f"{KYOUHAAME_CONVERTED}\r\nあした",
         f"{today} saved at the date click under {framework}")

    window.set_password("1234")
    window.set_font_size("12")
    _typed(window, "kyouhaame", "space", composed=True)  # converted, not committed
    window.close_with_alt_f4()
    run.expect_exit(0)
    same(folder.read_entry(other, 1234), KYOUHAAME_CONVERTED,
         f"{other} saved at Alt+F4 under {framework}")
    same(folder.read_entry(today, 0), f"{KYOUHAAME_CONVERTED}\r\nあした",
         f"{today} after closing under {framework}")
    same(folder.settings_values()[0], 12.0, f"the font size typed under {framework}")


def _refused_windows(run):
    return run.visible_windows(REFUSED) if run.running() else []


def _expect_one_refusal(run, what):
    """One message about refused characters, and no second one after it is dismissed."""
    wait_until(lambda: _refused_windows(run) or not run.running(), 10,
               what=f"the message about refused characters ({what})")
    check(run.running(), f"the program ended ({what}); see {run.log_path}")
    time.sleep(0.5)
    shown = _refused_windows(run)
    same(len(shown), 1, f"messages about refused characters on screen ({what})")
    run.dismiss_message(REFUSED)
    time.sleep(1.5)
    check(run.running(), f"the program ended after the message ({what}); see {run.log_path}")
    same(_refused_windows(run), [], f"messages about refused characters after OK ({what})")


def _refused_candidate(j, framework):
    """♡ chosen from Mozc's candidates and still pending at a date click: refused once, the
    text before it saved, and the click changes the day. Then ♡ committed from the candidates:
    refused once, and the rest saved at closing."""
    folder, run, window = _start(j, framework)
    today = datetime.date.today()
    other = _uncovered_day(today)
    _typed(window, "ame", "space", "Return")
    window.desktop.key("Return")

    _typed(window, "ha-to", *["space"] * HEART_CANDIDATE_FRESH, composed=True)  # not committed
    window.click_day(other)
    try:
        _expect_one_refusal(run, f"a candidate pending at a date click under {framework}")
    except TimeoutError:
        raise AssertionError(
            f"no refusal at the date click under {framework}; {today} holds "
            f"{folder.read_entry(today, 0)!r}: is Mozc's candidate {HEART_CANDIDATE_FRESH} for "
            f"はーと no longer ♡?") from None
    window.wait_selected(other)
    same(folder.read_entry(today, 0), f"{AME_CONVERTED}\r\n",
         f"{today} saved at the date click under {framework}")

    window.click_entry_box()
    _typed(window, "ame", "space", "Return")
    window.desktop.key("Return")
    order = [HEART_CANDIDATE_FRESH] + [c for c in range(1, HEART_CANDIDATES_TRIED + 1)
                                       if c != HEART_CANDIDATE_FRESH]
    for candidate in order:
        _typed(window, "ha-to", *["space"] * candidate, "Return")
        try:
            wait_until(lambda: _refused_windows(run) or not run.running(), 3,
                       what="a message about refused characters")
            break
        except TimeoutError:
            pass
        check(run.running(), f"the program ended; see {run.log_path}")
        window.desktop.key("shift+Home", "Delete")  # a candidate the file holds: typed again
    else:
        raise AssertionError(f"none of Mozc's first {HEART_CANDIDATES_TRIED} candidates for "
                             f"はーと was refused under {framework}")
    print(f"{framework}: Mozc's candidate {candidate} for はーと is refused when committed")
    _expect_one_refusal(run, f"a candidate committed under {framework}")
    window.close_with_alt_f4()
    run.expect_exit(0)
    same(folder.read_entry(other, 0), f"{AME_CONVERTED}\r\n", f"{other} under {framework}")
    same(folder.read_entry(today, 0), f"{AME_CONVERTED}\r\n",
         f"{today} after closing under {framework}")


def _focus_moved_while_composing(j, framework):
    """Text left composing when the password box or the font-size box is clicked is committed
    into the entry once, and nothing of it lands in the box clicked."""
    folder, run, window = _start(j, framework)
    today = datetime.date.today()
    _typed(window, "kyou", "Return")  # きょう, committed
    # Each box is typed into as the user sees it, without clearing it first: the empty
    # password box, and the font size after the 9 it shows.
    _typed(window, "ame", composed=True)  # あめ, not committed
    window.desktop.click(window.id, *PASSWORD_BOX)
    window.settle()
    window.type("1234")
    window.click_entry_box()
    _typed(window, "kumo", composed=True)  # くも, not committed
    window.desktop.click(window.id, *FONT_SIZE_BOX)
    window.settle()
    window.desktop.key("End", "BackSpace")
    window.type("12")
    window.click_entry_box()
    _typed(window, "ato", "Return")
    window.close_with_alt_f4()
    run.expect_exit(0)
    same(folder.read_entry(today, 1234), "きょうあめくもあと",
         f"{today} under {framework}, read with the password typed")
    same(folder.settings_values()[0], 12.0, f"the font size typed under {framework}")


def _clicked_while_composing(j, framework):
    """Text left composing when the entry box itself is clicked, with the left button or the
    middle one, is committed once, the input method's windows close, and typing goes on."""
    folder, run, window = _start(j, framework)
    today = datetime.date.today()
    left, top = ENTRY_BOX_LEFT_TOP
    # Below the text and right of it, where no candidate window opens.
    below_the_text = (left + 400, top + 340)
    _typed(window, "kyou", "Return")
    time.sleep(1)
    before = j.desktop.screen_windows()  # the window's frame, and nothing of Mozc's
    # Composed, converted (Space) with the candidates on screen, and composed again.
    rounds = (("ame", (), window.desktop.click), ("kyouhaame", ("space",), window.desktop.click),
              ("kumo", (), window.desktop.middle_click))
    for romaji, keys, click in rounds:
        _typed(window, romaji, *keys, composed=True)
        popups = j.desktop.screen_windows() - before
        print(f"{framework}: {len(popups)} window(s) of the input method while composing")
        click(window.id, *below_the_text)
        window.settle()
        time.sleep(1)
        same(sorted(j.desktop.screen_windows() - before), [],
             f"the input method's windows after a click while composing under {framework}")
    _typed(window, "ato", "Return")
    window.close_with_alt_f4()
    run.expect_exit(0)
    same(folder.read_entry(today, 0), f"きょうあめ{KYOUHAAME_CONVERTED}くもあと", f"{today} under {framework}")


def ime_fcitx5_focus_moved_while_composing(j):
    _focus_moved_while_composing(j, "fcitx5")


def ime_ibus_focus_moved_while_composing(j):
    _focus_moved_while_composing(j, "ibus")


def ime_fcitx5_clicked_while_composing(j):
    _clicked_while_composing(j, "fcitx5")


def ime_ibus_clicked_while_composing(j):
    _clicked_while_composing(j, "ibus")


def ime_fcitx5_typing(j):
    _typing(j, "fcitx5")


def ime_ibus_typing(j):
    _typing(j, "ibus")


def ime_fcitx5_refused_candidate(j):
    _refused_candidate(j, "fcitx5")


def ime_ibus_refused_candidate(j):
    _refused_candidate(j, "ibus")


IME_JOURNEYS = {f.__name__: f for f in (
    ime_fcitx5_typing,
    ime_ibus_typing,
    ime_fcitx5_refused_candidate,
    ime_ibus_refused_candidate,
    ime_fcitx5_focus_moved_while_composing,
    ime_ibus_focus_moved_while_composing,
    ime_fcitx5_clicked_while_composing,
    ime_ibus_clicked_while_composing,
)}
