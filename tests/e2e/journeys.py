# SPDX-License-Identifier: GPL-3.0-or-later
"""The journeys: what a new user does with the diary, start to close, checked on disk."""

import datetime
import glob
import os
import signal
import subprocess
import time

from diary_program import (ENTRY_BOX_LEFT_TOP, FONT_SIZE_BOX, FOLDER_MISSING, MAIN_WINDOW, MIN_OUTER,
                           PASSWORD_BOX, PASSWORD_ERROR, PASSWORD_PROMPT, PROGRAM_NAME,
                           TWIPS_PER_PIXEL)
from entry_files import WrongPassword
from processes import wait_until

FIRST_ENTRY = "今日は晴れ。川沿いを散歩した。\n夜は友人と食事、ABC 123。"
APPENDED = "追記：よく眠れた。"
SECRET = "誰にも見せない日記"
TODAY_TEXT = "一日目：雨のち曇り。"
OTHER_TEXT = "二日目\n傘を忘れた。"
MORE = "（続き）"
SIZE_TEXT = "文字の大きさ"
FIRST_COPY_TEXT = "一つ目の窓で書いた"
SESSION_TEXT = "ログアウト前に書いた。\n二行目"
EXPORTED_TODAY = "書き出す日記。<b>&</b>\n二行目 ～"
EXPORTED_OTHER = "もう一つの日"

# Every character a journey types; the display puts them on keys before anything starts.
CHARACTERS = "".join([FIRST_ENTRY, APPENDED, TODAY_TEXT, OTHER_TEXT, MORE, SIZE_TEXT,
                      FIRST_COPY_TEXT, SESSION_TEXT, "！"])


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def same(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}: got {actual!r}, expected {expected!r}")


def crlf(text):
    """The entry text as the program stores it: the box's line breaks are CR LF."""
    return text.replace("\n", "\r\n")


def other_days(today, count):
    """Days of today's month other than today, nearest first, so the calendar shows them."""
    days = []
    for distance in range(1, 31):
        for day in (today - datetime.timedelta(days=distance),
                    today + datetime.timedelta(days=distance)):
            if day.month == today.month and len(days) < count:
                days.append(day)
    return days


def files_of(folder):
    """Name, content and modification time of every file in the folder."""
    found = {}
    for root, _, names in os.walk(folder.path):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder.path)] = (f.read(), os.stat(path).st_mtime_ns)
    return found


def ink_height(ink):
    return ink[3] - ink[1] + 1 if ink else 0


def first_start(j):
    """An empty folder: the folder message, then an empty entry for today and no prompt."""
    folder = j.new_folder()
    run = j.start(folder)
    run.dialog(FOLDER_MISSING)
    check(not os.path.exists(folder.data_dir), "data/ exists before the message is answered")
    check(not run.visible_windows(MAIN_WINDOW), "the window shows before the folder message")
    run.dismiss_message(FOLDER_MISSING)
    window = run.main_window()
    check(os.path.isdir(folder.data_dir), "answering the folder message did not create data/")
    check(not run.visible_windows(PASSWORD_PROMPT), "a first start asks for a password")
    window.month()  # today is the day shown selected, in its weekday's column
    check(window.entry_ink() is None, "the entry box of a first start is not empty")
    # The lock is held on data/ itself: nothing else is made in the working directory.
    same(sorted(os.listdir(folder.path)), ["data"], "the working directory while the program runs")
    check(folder.diary_locked(), "the program runs without holding the lock on data/")
    # Without a settings file the window keeps its drawn size, raised to the minimum of
    # 9000 x 6500 twips outer; openbox's frame is thin enough that the minimum applies.
    outer = window.outer_size()
    same(outer, (600, 434), "the outer size of a first start's window")
    window.close_with_alt_f4()
    run.expect_exit(0)
    same(folder.entry_days(), [], "entry files after closing an empty entry")
    same(folder.settings_values(), (9, 9000, 6510), "velmora.ini")
    check(not folder.diary_locked(), "data/ is still locked after the program ended")


def password_round_trip(j):
    """Today's entry written under a password, then read back after answering the prompt."""
    folder = j.new_folder()
    os.makedirs(folder.data_dir)
    today = datetime.date.today()
    run = j.start(folder)
    window = run.main_window()
    window.click_entry_box()
    window.type(FIRST_ENTRY)
    window.set_password("4321")
    window.close_with_alt_f4()
    run.expect_exit(0)
    same(folder.read_entry(today, 4321), crlf(FIRST_ENTRY), "today's entry")
    try:
        folder.read_entry(today, 0)
        raise AssertionError("today's entry reads without its password")
    except WrongPassword:
        pass

    run = j.start(folder)
    run.dialog(PASSWORD_PROMPT)
    check(not run.visible_windows(MAIN_WINDOW), "the window shows before the password prompt")
    run.answer_password_prompt("4321")
    window = run.main_window()
    check(window.entry_ink() is not None, "the entry box is empty after the right password")
    window.click_entry_box()
    window.type(APPENDED)
    window.click_close_button()
    run.expect_exit(0)
    same(folder.read_entry(today, 4321), crlf(FIRST_ENTRY + APPENDED),
         "today's entry, read back and added to")


def refused_password(j):
    """A wrong password, and a cancelled prompt, end the program before its window shows and
    leave every file as it was."""
    folder = j.new_folder()
    today = datetime.date.today()
    folder.write_entry(today, 1234, SECRET)
    folder.write_settings(12, 9600, 7000)
    before = files_of(folder)
    for answer in ("9999", None):
        what = "a cancelled prompt" if answer is None else "a wrong password"
        run = j.start(folder)
        run.dialog(PASSWORD_PROMPT)
        run.answer_password_prompt(answer)
        run.dialog(PASSWORD_ERROR)
        check(not run.visible_windows(MAIN_WINDOW), f"the window shows after {what}")
        run.dismiss_message(PASSWORD_ERROR)
        run.expect_exit(1)
        same(files_of(folder), before, f"the files after {what}")
    same(folder.read_entry(today, 1234), SECRET, "today's entry")


def moving_between_days(j):
    """Each click on a date saves the day left and loads the day clicked; an emptied password
    box saves without a password and asks again for the next day with an entry."""
    folder = j.new_folder()
    os.makedirs(folder.data_dir)
    today = datetime.date.today()
    other, empty = other_days(today, 2)
    run = j.start(folder)
    window = run.main_window()
    window.set_password("77")
    window.click_entry_box()
    window.type(TODAY_TEXT)

    window.click_day(other)
    window.wait_selected(other)
    same(folder.read_entry(today, 77), crlf(TODAY_TEXT), "today's entry, saved by the click")
    check(window.entry_ink() is None, "a day without an entry shows text")
    window.click_entry_box()
    window.type(OTHER_TEXT)

    window.click_day(empty)
    window.wait_selected(empty)
    same(folder.read_entry(other, 77), crlf(OTHER_TEXT), f"the entry of {other}")
    window.click_day(today)
    window.wait_selected(today)
    check(not folder.has_entry(empty), f"{empty}, left empty, has an entry file")
    check(window.entry_ink() is not None, "today's entry is not shown again")
    window.click_entry_box()
    window.type(MORE)

    window.set_password("")
    window.click_day(other)
    run.answer_password_prompt("77")
    window.wait_selected(other)
    same(folder.read_entry(today, 0), crlf(TODAY_TEXT + MORE),
         "today's entry, saved with the password box empty")
    window.click_entry_box()
    window.type("！")
    window.close_with_alt_f4()
    run.expect_exit(0)
    same(folder.read_entry(other, 77), crlf(OTHER_TEXT + "！"), f"the entry of {other}")
    same(len(folder.entry_days()), 2, "entry files")


def emptied_day_removes_file(j):
    """Emptying a day's entry removes its file, on a date click and on closing."""
    folder = j.new_folder()
    today = datetime.date.today()
    (other,) = other_days(today, 1)
    folder.write_entry(today, 0, "消す日記")
    folder.write_entry(other, 0, "これも消す")
    run = j.start(folder)
    run.answer_password_prompt("")  # entries saved without a password open with none
    window = run.main_window()
    check(window.entry_ink() is not None, "today's entry is not shown")
    window.clear_entry()
    window.click_day(other)
    run.answer_password_prompt("")
    window.wait_selected(other)
    check(not folder.has_entry(today), "today's emptied entry still has its file")
    check(window.entry_ink() is not None, f"the entry of {other} is not shown")
    window.clear_entry()
    window.click_close_button()
    run.expect_exit(0)
    same(folder.entry_days(), [], "entry files after emptying both days")


def size_and_font_survive_restart(j):
    """The window's size and the entry's font size are kept in velmora.ini and applied again."""
    folder = j.new_folder()
    os.makedirs(folder.data_dir)
    run = j.start(folder)
    window = run.main_window()
    window.click_entry_box()
    window.type(SIZE_TEXT)
    small = ink_height(window.entry_ink())
    window.set_font_size("20")
    big = wait_until(lambda: (h := ink_height(window.entry_ink())) >= 1.6 * small and h, 10,
                     what="the entry's text to grow to 20 points")
    window.resize_inner(760, 520)
    wait_until(lambda: j.desktop.geometry(window.id)[2:] == (760, 520), 10,
               what="the window to take 760 x 520")
    outer = window.outer_size()
    window.close_with_alt_f4()
    run.expect_exit(0)
    saved = (20, outer[0] * TWIPS_PER_PIXEL, outer[1] * TWIPS_PER_PIXEL)
    same(folder.settings_values(), saved, "velmora.ini")

    run = j.start(folder)
    run.answer_password_prompt("")
    window = run.main_window()
    same(window.outer_size(), outer, "the window's outer size after a restart")
    again = ink_height(window.entry_ink())
    check(abs(again - big) <= 2, f"the entry's text is {again} px high after a restart, "
                                 f"{big} px at 20 points, {small} px at 9")
    window.close_with_alt_f4()
    run.expect_exit(0)
    same(folder.settings_values(), saved, "velmora.ini after a restart")


def window_keeps_minimum_size(j):
    """A window made smaller than 9000 x 6500 twips outer snaps back, the entry box with it."""
    folder = j.new_folder()
    os.makedirs(folder.data_dir)
    run = j.start(folder)
    window = run.main_window()
    left, right, top, bottom = j.desktop.frame_extents(window.id)
    for width, height in ((300, 200), (900, 600), (590, 300)):
        window.resize_inner(width, height)
        wanted = (max(width + left + right, MIN_OUTER[0]),
                  max(height + top + bottom, MIN_OUTER[1]))

        def settled():
            outer = window.outer_size()
            # The minimum height, 6500 twips, is a third of a pixel past 433.
            return (outer[0] == wanted[0] and 0 <= outer[1] - wanted[1] < 1) and outer

        outer = wait_until(settled, 10, what=f"the window to take the outer size {wanted} "
                                             f"after asking for {width} x {height} inside")
        window.settle()
        # The entry box is as wide as the window less 2500 twips and as high as the window
        # less 600, unless that would push it past the inner area's edge.
        inner_width, inner_height = j.desktop.geometry(window.id)[2:]
        box_left, box_top = ENTRY_BOX_LEFT_TOP
        expected = (min(outer[0] - 2500 / TWIPS_PER_PIXEL, inner_width - 7 - box_left),
                    min(outer[1] - 600 / TWIPS_PER_PIXEL, inner_height - 5 - box_top))
        got = window.entry_box_size()
        check(all(abs(g - e) <= 3 for g, e in zip(got, expected)),
              f"the entry box is {got} in a window of outer size {outer}, expected {expected}")
    window.resize_inner(300, 200)
    wait_until(lambda: window.outer_size()[0] == MIN_OUTER[0], 10,
               what="the window to snap back to its minimum size")
    window.close_with_alt_f4()
    run.expect_exit(0)
    font, width, height = folder.settings_values()
    same(width, 9000, "the outer width saved at the minimum")
    check(6500 <= height <= 6515, f"the outer height saved at the minimum: {height}")


def window_keeps_minimum_size_scaled(j):
    """At a scale factor of 1.5 a window made smaller than its minimum stops at exactly
    9000 x 6500 twips outer: 900 x 650 screen pixels, frame included, not a pixel less or more.
    At a scale factor of 2 the least whole pixels above are 1200 x 867, taller than the screen."""
    for scale, minimum in (("1.5", (900, 650)), ("2", (1200, 867))):
        expect_exact_minimum(j, scale, minimum)


def expect_exact_minimum(j, scale, minimum):
    folder = j.new_folder(f"diary-at-{scale}")
    os.makedirs(folder.data_dir)
    run = j.start(folder, extra_env={"QT_SCALE_FACTOR": scale})
    window = run.main_window()
    # With no settings file it opens at its minimum.
    check(window.outer_size() == minimum, f"at scale {scale}, the window opens with an outer "
                                          f"size of {window.outer_size()}, not {minimum}")
    # Asked for sizes below the minimum in one side or both. Above the minimum the window
    # manager may round a side to the window's size increment, a pixel or so.
    for width, height in ((300, 200), (100, 600), (1000, 300)):
        window.resize_inner(width, height)
        left, right, top, bottom = j.desktop.frame_extents(window.id)
        asked = (width + left + right, height + top + bottom)

        def side_right(got, wanted, asked):
            return got == wanted if asked <= wanted else 0 <= asked - got <= 1

        def settled():
            outer = window.outer_size()
            return all(map(side_right, outer, minimum, asked))

        try:
            wait_until(settled, 10, what=f"the minimum {minimum} after asking for {asked}")
            window.settle()
        except TimeoutError:
            pass
        check(settled(), f"at scale {scale}, asked for an outer {asked}, the window's outer size "
                         f"is {window.outer_size()}; its minimum is {minimum}")
    window.close_with_alt_f4()
    run.expect_exit(0)


def refuse_second_copy(j, first_folder, second_folder):
    """Starts a copy in first_folder and, while it runs, one in second_folder: the second shows a
    message and ends, the first goes on and saves its entry; then a copy in second_folder opens
    the diary."""
    today = datetime.date.today()
    first = j.start(first_folder)
    window = first.main_window()
    second = j.start(second_folder)
    second.dismiss_message(PROGRAM_NAME)
    second.expect_exit(2)
    check(first.running(), "the first copy ended when a second one started")
    window.click_entry_box()
    window.type(FIRST_COPY_TEXT)
    window.close_with_alt_f4()
    first.expect_exit(0)
    same(first_folder.read_entry(today, 0), FIRST_COPY_TEXT, "today's entry from the first copy")

    third = j.start(second_folder)
    third.answer_password_prompt("")
    third.main_window().close_with_alt_f4()
    third.expect_exit(0)
    same(first_folder.read_entry(today, 0), FIRST_COPY_TEXT, "today's entry after the next start")


def second_copy_refused(j):
    """A second copy in the same folder shows a message and ends; the first one goes on."""
    folder = j.new_folder()
    os.makedirs(folder.data_dir)
    refuse_second_copy(j, folder, folder)


def _typed_in_a_fresh_diary(j, folder):
    """Starts the program in an empty diary and types today's entry; returns the run and its
    window once every key has reached the program."""
    os.makedirs(folder.data_dir)
    run = j.start(folder)
    window = run.main_window()
    window.click_entry_box()
    window.type(SESSION_TEXT)
    window.settle()
    return run, window


def _typed_then_ended(j, folder, end):
    """Types today's entry in a fresh diary, ends the session with end(run), and checks that
    the entry and the settings were saved as closing the window saves them."""
    run, window = _typed_in_a_fresh_diary(j, folder)
    outer = window.outer_size()
    end(run)
    run.expect_exit(0)
    same(folder.read_entry(datetime.date.today(), 0), crlf(SESSION_TEXT), "today's entry")
    same(folder.settings_values(), (9, outer[0] * TWIPS_PER_PIXEL, outer[1] * TWIPS_PER_PIXEL),
         "velmora.ini")


def session_end_saves_the_entry(j):
    """Logout and shutdown (SIGTERM), a closed terminal (SIGHUP) and Ctrl+C in it (SIGINT)
    save the entry on screen and the settings, as closing the window does."""
    for name in ("SIGTERM", "SIGHUP", "SIGINT"):
        _typed_then_ended(j, j.new_folder(name),
                          lambda run, name=name: os.kill(run.pid, getattr(signal, name)))


def lost_display_saves_the_entry(j):
    """The X server going away under the program (the session died) saves the entry on screen
    and the settings before the program ends."""
    _typed_then_ended(j, j.new_folder(), lambda run: j.session.kill_display())


def session_end_with_a_failed_save(j):
    """Ended by the session while the entry cannot be saved, the program writes the reason to
    standard error, writes nothing else, and ends with exit status 4."""
    folder = j.new_folder()
    run, _ = _typed_in_a_fresh_diary(j, folder)
    os.rmdir(folder.data_dir)  # a file where the data folder was: nothing can be saved
    with open(folder.data_dir, "wb"):
        pass
    os.kill(run.pid, signal.SIGTERM)
    run.expect_exit(4)
    with open(run.log_path, encoding="utf-8", errors="replace") as log:
        written = log.read()
    check("保存エラー" in written and folder.data_dir in written,
          f"standard error does not name the failed save: {written!r}")
    check(not os.path.exists(folder.settings_file), "velmora.ini written after a failed save")


def session_end_at_startup_writes_nothing(j):
    """Ended while today's password prompt or the folder message is up, the program writes
    nothing: the empty entry box never deletes today's file."""
    folder = j.new_folder("prompt")
    today = datetime.date.today()
    folder.write_entry(today, 1234, SECRET)
    folder.write_settings(12, 9600, 7000)
    before = files_of(folder)
    run = j.start(folder)
    run.dialog(PASSWORD_PROMPT)
    os.kill(run.pid, signal.SIGTERM)
    run.expect_exit(0)
    same(files_of(folder), before, "the files after ending at the password prompt")

    folder = j.new_folder("first")
    run = j.start(folder)
    run.dialog(FOLDER_MISSING)
    os.kill(run.pid, signal.SIGHUP)
    run.expect_exit(0)
    same(os.listdir(folder.path), [], "the working directory after ending at the folder message")


def run_tool(j, folder, *args):
    """velmora-tool started in a diary folder, as a user would from a terminal there."""
    if not j.tool:
        raise AssertionError("this journey needs --tool")
    return subprocess.run([j.tool, *args], cwd=folder.path, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)


def tool_export_import_round_trip(j):
    """A diary exported as text files and imported into an empty folder opens in the window with
    the same entries; while the window runs, the import is refused."""
    today = datetime.date.today()
    other = other_days(today, 1)[0]
    old = j.new_folder("old")
    old.write_entry(today, 4321, crlf(EXPORTED_TODAY))
    old.write_entry(other, 4321, EXPORTED_OTHER)
    password_file = j.scratch_path("password")
    with open(password_file, "w") as f:
        f.write("4321\n")
    exported = j.scratch_path("exported")
    done = run_tool(j, old, "export", "--format", "txt", "--to", exported,
                    "--password-file", password_file)
    same(done.returncode, 0, f"export's exit status ({done.stderr.decode()})")
    same(sorted(os.listdir(exported)),
         sorted(f"{d.isoformat()}.txt" for d in (today, other)), "exported files")

    new = j.new_folder("new")
    files = sorted(glob.glob(os.path.join(exported, "*.txt")))
    done = run_tool(j, new, "import", "--password-file", password_file, *files)
    same(done.returncode, 0, f"import's exit status ({done.stderr.decode()})")

    run = j.start(new)
    run.dialog(PASSWORD_PROMPT)
    run.answer_password_prompt("4321")
    window = run.main_window()
    check(window.entry_ink() is not None, "today's imported entry does not show")
    refused = run_tool(j, new, "import", "--password-file", password_file, *files)
    same(refused.returncode, 4, "import's exit status while the window runs")
    same(new.read_entry(today, 4321), crlf(EXPORTED_TODAY), "today's entry after the round trip")
    window.click_entry_box()
    window.type(APPENDED)
    window.click_day(other)
    window.wait_selected(other)
    check(window.entry_ink() is not None, "the other imported day does not show")
    window.close_with_alt_f4()
    run.expect_exit(0)
    same(new.read_entry(other, 4321), EXPORTED_OTHER, "the other day after the round trip")

    # The day the window saved is found by the tool as the window wrote it.
    found = run_tool(j, new, "search", "--password-file", password_file, APPENDED)
    same(found.returncode, 0, f"search's exit status ({found.stderr.decode()})")
    same(found.stdout.decode(), f"{today:%Y/%m/%d}: 二行目 ～{APPENDED}\n",
         "search in the day the window saved")


def two_folders_one_diary(j):
    """A second working directory whose data/ is a link to the first one's is the same diary:
    while the first copy runs the second is refused, and nothing the first one wrote is lost."""
    first_folder = j.new_folder("A")
    os.makedirs(first_folder.data_dir)
    second_folder = j.new_folder("B")
    os.symlink(os.path.join("..", "A", "data"), second_folder.data_dir)
    refuse_second_copy(j, first_folder, second_folder)
    check(os.path.islink(second_folder.data_dir), "B/data is no longer a link")


def _paste_nothing(window, box_point):
    """Ctrl+V, Shift+Insert and the middle button, each with nothing to paste, in the box at
    box_point of the window, which has the focus. Nothing may be selected in the journey
    before: the middle button pastes what was selected last."""
    window.desktop.key("ctrl+v", "shift+Insert")
    window.desktop.middle_click(window.id, *box_point)
    window.settle()


def paste_with_nothing_copied(j):
    """On a display where nothing was ever copied or selected, pasting into the entry, the
    password box, the font-size box and the password prompt inserts nothing, and the program
    goes on."""
    folder = j.new_folder()
    os.makedirs(folder.data_dir)
    today = datetime.date.today()
    run = j.start(folder)
    window = run.main_window()
    window.click_entry_box()
    window.type("abc")
    _paste_nothing(window, (ENTRY_BOX_LEFT_TOP[0] + 40, ENTRY_BOX_LEFT_TOP[1] + 40))
    check(run.running(), f"the program ended at a paste into the entry; see {run.log_path}")
    for box in (PASSWORD_BOX, FONT_SIZE_BOX):
        window.desktop.click(window.id, *box)
        window.desktop.key("End")
        window.type("1")
        _paste_nothing(window, box)
        check(run.running(), f"the program ended at a paste into a box; see {run.log_path}")
    window.click_entry_box()  # leaves the font-size box, which refuses 91
    window.close_with_alt_f4()
    run.expect_exit(0)
    same(folder.read_entry(today, 1), "abc", "today's entry after the pastes")
    same(folder.settings_values()[0], 9.0, "the font size after the pastes")

    run = j.start(folder)
    prompt = run.dialog(PASSWORD_PROMPT)
    j.desktop.key("ctrl+v", "shift+Insert")
    x, y, width, height = j.desktop.geometry(prompt)
    j.desktop.middle_click(prompt, width // 2, height // 2)
    check(run.running(), f"the program ended at a paste into the prompt; see {run.log_path}")
    run.dialog(PASSWORD_PROMPT)
    j.desktop.type_text("1")
    j.desktop.key("Return")
    window = run.main_window()
    check(window.entry_ink() is not None, "today's entry does not show after the prompt")
    window.close_with_alt_f4()
    run.expect_exit(0)
    same(folder.read_entry(today, 1), "abc", "today's entry after the prompt")


def _in_a_session(j, name):
    from session_manager import SessionManager  # the journeys without one need none of it

    manager = SessionManager(j, name)
    manager.start()
    return manager


def _logged_out(run, manager, status, what):
    """Logs out of the manager's session and checks that the program ended with status at once:
    the manager waits for no one, and the next login starts nothing of the diary's."""
    started = time.monotonic()
    manager.logout()
    run.expect_exit(status, timeout=15)
    took = time.monotonic() - started
    check(took < 5, f"{run.label} took {took:.1f} s to end at the logout {what}; see "
                    f"{run.log_path}")
    manager.wait_ended(15)
    saved = manager.saved_session()
    check(f"Program={run.command[0]}\n" not in saved and
          f"RestartCommand={run.command[0]}," not in saved,
          f"the session saved at the logout {what} restarts the diary:\n{saved}")


def logout_saves_the_entry(j):
    """A real session manager's logout saves the entry on screen and the settings, once, ends
    the program at once, and leaves nothing to restart it at the next login."""
    manager = _in_a_session(j, "session")
    folder = j.new_folder()
    os.makedirs(folder.data_dir)
    run = j.start(folder, extra_env=manager.program_env())
    window = run.main_window()
    window.click_entry_box()
    window.type(SESSION_TEXT)
    window.settle()
    outer = window.outer_size()
    _logged_out(run, manager, 0, "with the window up")
    same(folder.read_entry(datetime.date.today(), 0), crlf(SESSION_TEXT), "today's entry")
    same(folder.settings_values(), (9, outer[0] * TWIPS_PER_PIXEL, outer[1] * TWIPS_PER_PIXEL),
         "velmora.ini")


def logout_at_a_message_writes_nothing(j):
    """A logout while the first start's folder message is up, or a day change's password
    prompt, ends the program at once with status 0 and writes nothing more."""
    manager = _in_a_session(j, "first-start")
    folder = j.new_folder("first")
    run = j.start(folder, extra_env=manager.program_env())
    run.dialog(FOLDER_MISSING)
    _logged_out(run, manager, 0, "at the folder message")
    same(os.listdir(folder.path), [], "the working directory after a logout at the folder message")

    manager = _in_a_session(j, "day-change")
    folder = j.new_folder("prompt")
    os.makedirs(folder.data_dir)
    today = datetime.date.today()
    other = other_days(today, 1)[0]
    folder.write_entry(other, 1234, SECRET)
    run = j.start(folder, extra_env=manager.program_env())
    window = run.main_window()
    window.click_entry_box()
    window.type(TODAY_TEXT)
    window.click_day(other)
    run.dialog(PASSWORD_PROMPT)
    before = files_of(folder)
    _logged_out(run, manager, 0, "at a day change's password prompt")
    same(files_of(folder), before, "the files after a logout at the password prompt")
    same(folder.read_entry(today, 0), TODAY_TEXT, "the day left, saved by the click")


JOURNEYS = {f.__name__: f for f in (
    first_start,
    password_round_trip,
    refused_password,
    moving_between_days,
    emptied_day_removes_file,
    size_and_font_survive_restart,
    window_keeps_minimum_size,
    window_keeps_minimum_size_scaled,
    second_copy_refused,
    session_end_saves_the_entry,
    lost_display_saves_the_entry,
    session_end_with_a_failed_save,
    session_end_at_startup_writes_nothing,
    two_folders_one_diary,
    tool_export_import_round_trip,
    paste_with_nothing_copied,
    logout_saves_the_entry,
    logout_at_a_message_writes_nothing,
)}
