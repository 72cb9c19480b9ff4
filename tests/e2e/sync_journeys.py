# SPDX-License-Identifier: GPL-3.0-or-later
"""One diary on two computers: two diary folders whose data folders two real Syncthing
instances keep in step, each with a window of its own."""

import datetime
import os
import shutil
import subprocess
import time

from diary_program import MAIN_WINDOW, DiaryWindow
from input_methods import Skipped
from journeys import APPENDED, MORE, TODAY_TEXT, check, crlf, other_days, run_tool, same
from processes import wait_until
from syncthing_pair import SyncthingPair

PASSWORD = "1234"
CHANGED_ELSEWHERE = "^ほかの場所での変更$"
OFFLINE_A = "！"


def shown_text(j, window):
    """What the entry box shows, copied to the clipboard and read back from it."""
    window.click_entry_box()
    window.desktop.key("ctrl+a", "ctrl+c", "ctrl+End")
    copied = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=j.session.env,
                            capture_output=True, stdin=subprocess.DEVNULL, timeout=10)
    return copied.stdout.decode("utf-8")


def main_window_of(j, run):
    """The main window of this run of the program: with two runs on the display, a window is
    told from the other by the process that owns it."""
    def own():
        for window in run.desktop.windows(name=MAIN_WINDOW):
            owner = subprocess.run(["xdotool", "getwindowpid", str(window)], env=j.session.env,
                                   capture_output=True, timeout=20)
            if owner.stdout.strip() == str(run.pid).encode():
                return window
        return None
    window = DiaryWindow(run, wait_until(own, 20, what=f"the window of {run.label}"))
    window.settle()
    return window


# The window sends itself back to the centre of the screen for a moment after it is shown,
# and again once the window manager tells it its frame, which may come after a move: a window
# moved aside is taken to stay there once it has stayed for longer than that moment.
STAYS_ASIDE_S = 2.5


def side_by_side(j, window, left):
    """Moves a window to the left or the right half of the screen: the two windows open at the
    same place, and a click meant for one would otherwise land on the other."""
    screen_width, _ = window.desktop.screen_size()
    x = 20 if left else screen_width // 2 + 20
    deadline = time.monotonic() + 30
    aside_since = None
    while time.monotonic() < deadline:
        if window.desktop.geometry(window.id)[1] >= 100:
            aside_since = None
            subprocess.run(["xdotool", "windowmove", str(window.id), str(x), "40"],
                           env=j.session.env, check=True, capture_output=True, timeout=20)
        elif aside_since is None:
            aside_since = time.monotonic()
        elif time.monotonic() - aside_since >= STAYS_ASIDE_S:
            window.settle()
            if window.desktop.geometry(window.id)[1] < 100:
                return
            aside_since = None
        time.sleep(0.2)
    raise AssertionError("the window does not stay aside")


def wait_shown(j, window, text, what):
    seen = [None]

    def shows():
        seen[0] = shown_text(j, window)
        return seen[0] == text
    try:
        wait_until(shows, 10, interval=0.5, what=what)
    except TimeoutError:
        raise AssertionError(f"{what}: the box shows {seen[0]!r}, expected {text!r}")


def conflict_copies(folder):
    return sorted(n for n in os.listdir(folder.data_dir) if ".sync-conflict-" in n)


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def texts_at(j, folder, day):
    """The entry texts of a day's file and of its conflict copies."""
    texts = {folder.read_entry(day, int(PASSWORD))}
    for name in conflict_copies(folder):
        copy = os.path.join(folder.data_dir, name)
        done = subprocess.run([j.entry_tool, "read", copy, PASSWORD], capture_output=True,
                              timeout=20)
        same(done.returncode, 0, f"reading {name}")
        texts.add(done.stdout.decode("utf-8"))
    return texts


def open_day(window, day):
    window.click_day(day)
    window.wait_selected(day)


def two_computers_one_diary(j):
    """An entry written at A is read at B; B's update arriving while A shows the day survives
    A leaving the day; a day changed on both sides while they were apart keeps both texts, and
    velmora-tool conflicts merges them into the one day both windows then show; a day typed in at
    A while B's change of it arrives is told of at A and kept twice, at both."""
    missing = [tool for tool in ("syncthing", "xclip") if shutil.which(tool) is None]
    if missing:
        raise Skipped(f"missing {' '.join(missing)} (scripts/install-deps.sh installs them)")
    today = datetime.date.today()
    elsewhere = other_days(today, 1)[0]
    a, b = j.new_folder("A"), j.new_folder("B")
    os.makedirs(a.data_dir)
    os.makedirs(b.data_dir)
    homes = os.path.join(j.output_dir, "syncthing-homes")
    j.at_end(lambda: shutil.rmtree(homes, ignore_errors=True))
    pair = SyncthingPair(j, a, b, homes)
    pair.start()

    # Written in the window at A, read in the window at B.
    run_a = j.start(a)
    window_a = main_window_of(j, run_a)
    side_by_side(j, window_a, left=True)
    window_a.set_password(PASSWORD)
    window_a.click_entry_box()
    window_a.type(TODAY_TEXT)
    open_day(window_a, elsewhere)
    pair.sync(lambda: b.has_entry(today) and read_file(b.entry_file(today)) ==
              read_file(a.entry_file(today)), "A's entry to arrive at B")
    run_b = j.start(b)
    run_b.answer_password_prompt(PASSWORD)
    window_b = main_window_of(j, run_b)
    side_by_side(j, window_b, left=False)
    wait_shown(j, window_b, TODAY_TEXT, "A's entry in the window at B")

    # B's update arrives while A shows the day; A follows it, leaves the day unchanged, and
    # B's text is what both keep.
    open_day(window_a, today)
    window_b.click_entry_box()
    window_b.type(MORE)
    open_day(window_b, elsewhere)
    pair.sync(lambda: read_file(a.entry_file(today)) == read_file(b.entry_file(today)),
              "B's update to arrive at A")
    wait_shown(j, window_a, TODAY_TEXT + MORE, "B's update in the window at A")
    open_day(window_a, elsewhere)
    pair.sync(lambda: True, "both sides to be in step")
    for folder in (a, b):
        same(folder.read_entry(today, int(PASSWORD)), TODAY_TEXT + MORE,
             f"today's entry at {os.path.basename(folder.path)} after A left it unchanged")
        same(conflict_copies(folder), [], "conflict copies")

    # Both change the day while they are apart; both texts survive at both once they meet.
    pair.pause()
    open_day(window_a, today)
    window_a.click_entry_box()
    window_a.type(OFFLINE_A)
    open_day(window_a, elsewhere)
    open_day(window_b, today)
    window_b.click_entry_box()
    window_b.type(APPENDED)
    open_day(window_b, elsewhere)
    text_a, text_b = TODAY_TEXT + MORE + OFFLINE_A, TODAY_TEXT + MORE + APPENDED
    pair.resume()
    pair.sync(lambda: len(conflict_copies(a)) == 1 and conflict_copies(a) == conflict_copies(b),
              "Syncthing to keep both versions at both")
    for folder in (a, b):
        same(texts_at(j, folder, today), {text_a, text_b},
             f"the texts of today at {os.path.basename(folder.path)}")

    # Resolved at A with its window closed; B's window shows the day meanwhile and follows.
    open_day(window_b, today)
    window_a.close_with_alt_f4()
    run_a.expect_exit(0)
    # In a folder of its own: what a failure keeps of the journey's files is folders.
    os.makedirs(j.scratch_path("passwords"))
    password_file = j.scratch_path("passwords", "password")
    with open(password_file, "w") as f:
        f.write(PASSWORD + "\n")
    listed = run_tool(j, a, "conflicts", "--password-file", password_file)
    same(listed.returncode, 0, f"conflicts' exit status ({listed.stderr.decode()})")
    check(f"{today:%Y/%m/%d}: 2つの版があります" in listed.stdout.decode(),
          f"conflicts lists today: {listed.stdout.decode()}")
    merged = run_tool(j, a, "conflicts", "--merge", "--apply", "--password-file", password_file)
    same(merged.returncode, 0, f"conflicts --merge --apply's exit status ({merged.stderr.decode()})")
    same(conflict_copies(a), [], "conflict copies at A after the merge")
    merged_text = a.read_entry(today, int(PASSWORD))
    for text in (text_a, text_b):
        check(text in merged_text, f"the merged entry lacks {text!r}: {merged_text!r}")
    pair.sync(lambda: conflict_copies(b) == [] and
              read_file(b.entry_file(today)) == read_file(a.entry_file(today)),
              "the merged day to arrive at B")
    wait_shown(j, window_b, merged_text.replace("\r\n", "\n"), "the merged day in the window at B")

    run_a = j.start(a)
    run_a.answer_password_prompt(PASSWORD)
    window_a = main_window_of(j, run_a)
    side_by_side(j, window_a, left=True)
    wait_shown(j, window_a, merged_text.replace("\r\n", "\n"), "the merged day in the window at A")

    # Typed at A while B's change of the same day arrives: A says so at once, and on leaving
    # the day keeps B's file and its own text beside it, which Syncthing carries to B as a
    # new file, without a conflict of its own.
    window_a.click_entry_box()
    window_a.type(OFFLINE_A)
    window_b.click_entry_box()
    window_b.type(MORE)
    open_day(window_b, elsewhere)
    pair.sync(lambda: read_file(a.entry_file(today)) == read_file(b.entry_file(today)),
              "B's second update to arrive at A")
    run_a.dismiss_message(CHANGED_ELSEWHERE)
    # The notice of the copy comes up over the calendar; the day change does not wait for it.
    window_a.click_day(elsewhere)
    run_a.dismiss_message(CHANGED_ELSEWHERE)
    window_a.wait_selected(elsewhere)
    local = merged_text.replace("\r\n", "\n")
    pair.sync(lambda: len(conflict_copies(b)) == 1 and conflict_copies(a) == conflict_copies(b),
              "A's own second version to arrive at B")
    for folder in (a, b):
        same(folder.read_entry(today, int(PASSWORD)), crlf(local + MORE),
             f"today's file at {os.path.basename(folder.path)}: B's version")
        same(texts_at(j, folder, today), {crlf(local + MORE), crlf(local + OFFLINE_A)},
             f"the texts of today at {os.path.basename(folder.path)}")

    window_a.close_with_alt_f4()
    run_a.expect_exit(0)
    window_b.close_with_alt_f4()
    run_b.expect_exit(0)
    pair.sync(lambda: True, "both sides to be in step at the end")
    for folder in (a, b):
        same(len(conflict_copies(folder)), 1, "conflict copies at the end")


SYNC_JOURNEYS = {f.__name__: f for f in (two_computers_one_diary,)}
