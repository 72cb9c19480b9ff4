# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys of users whom the mouse or X do not serve: a screen reader user on AT-SPI, a user
of the keyboard alone, and a user of a native Wayland desktop."""

import datetime
import os
import time

from diary_program import PASSWORD_PROMPT, WINDOW_TITLE
from journeys import MORE, OTHER_TEXT, TODAY_TEXT, check, crlf, same
from processes import wait_until
from screen_reader import ScreenReader, find
from wayland_session import WaylandSession

WEEKDAYS = "月火水木金土日"


def spoken(day):
    """A day as the program names it to a screen reader."""
    return f"{day.year}年{day.month}月{day.day}日 {WEEKDAYS[day.weekday()]}曜日"


def _neighbour(today):
    """The day next to today in today's month, and the arrow key that selects it."""
    tomorrow = today + datetime.timedelta(days=1)
    if tomorrow.month == today.month:
        return tomorrow, "Right"
    return today - datetime.timedelta(days=1), "Left"


def _one(tree, role, name):
    found = find(tree, role, name)
    if len(found) != 1:
        roles = sorted({(n["role"], n["name"]) for n in find(tree) if n["name"]})
        raise AssertionError(f"{len(found)} controls with role {role!r} and name {name!r}; "
                             f"the tree names: {roles}")
    return found[0]


def screen_reader_hears_each_control(j):
    """Through AT-SPI, as Orca sees the window: every control's role, name and label, the
    calendar's days in full, and what is told when the day changes from the keyboard."""
    reader = ScreenReader(j)
    reader.start()
    today = datetime.date.today()
    other, arrow = _neighbour(today)
    folder = j.new_folder()
    folder.write_entry(other, 0, "一行目\r\n二行目")
    run = j.start(folder, extra_env=reader.program_env())
    run.main_window()

    def window_tree():
        tree = reader.tree(run.pid)
        return tree if find(tree, "label", f"表示中の日付 {spoken(today)}") else None

    tree = wait_until(window_tree, 30, interval=0.5, what="the window in the AT-SPI tree")
    frame = _one(tree, "frame", WINDOW_TITLE)
    check(frame["description"], "the window has no description")
    entry = _one(tree, "text", f"{spoken(today)}の日記")
    check(entry["focused"], "the entry does not have the focus at the start")
    check(entry["description"], "the entry has no description")
    same(_one(tree, "password text", "パスワード")["relations"].get("labelled by"),
         ["パスワード"], "the password box's labels")
    same(_one(tree, "text", "文字サイズ")["relations"].get("labelled by"), ["文字サイズ"],
         "the font-size box's labels")
    same(_one(tree, "label", "ロード時の行数 1")["relations"].get("labelled by"),
         ["ロード時の行数"], "the line count's labels")
    _one(tree, "label", "状態")
    _one(tree, "push button", "前の月")
    _one(tree, "push button", "次の月")
    grid = _one(tree, "table", f"カレンダー {today.year}年{today.month}月")
    today_cell = _one(grid, "table cell", f"{spoken(today)}、今日")
    check(today_cell["selected"], "today's cell is not selected at the start")
    _one(grid, "table cell", f"{spoken(other)}、日記あり")
    same(len(find(grid, "table cell")), 42, "day cells in the calendar")
    same([n["name"] for n in find(grid, "table column header")],
         [f"{d}曜日" for d in "日月火水木金土"], "the calendar's column headers")

    # The day changes from the keyboard; the screen reader hears the cell the focus moves to,
    # then the new names of the date label, the entry, the status line and the line count.
    listener = reader.listen(run.pid, 10)
    j.desktop.key("Tab")
    time.sleep(0.5)
    j.desktop.key(arrow)
    time.sleep(0.5)
    j.desktop.key("Return")
    run.answer_password_prompt("")  # the day has an entry, and the password box is empty
    events = reader.heard(listener)
    heard = [(e["type"], e["role"], e["name"]) for e in events if e["detail"] != 0 or
             "accessible-name" in e["type"]]
    print("heard:", *heard, sep="\n  ")
    focused = [(role, name) for kind, role, name in heard if kind.endswith("focused")]
    check(("table cell", spoken(other) + "、日記あり") in focused,
          f"no focus event on {other}'s cell: {focused}")
    names = [(role, name) for kind, role, name in heard if kind.endswith("accessible-name")]
    for expected in [("label", f"表示中の日付 {spoken(other)}"), ("text", f"{spoken(other)}の日記"),
                     ("label", "ロード時の行数 2")]:
        check(expected in names, f"no name change to {expected}: {names}")
    # The status line is told of as it shows "Ｌｏａｄｉｎｇ．．．" and again as it is cleared;
    # a reader asks for the name once told, by which time a load is mostly over.
    status = [name for role, name in names if name.startswith("状態")]
    check(len(status) >= 2 and status[-1] == "状態",
          f"the status line did not tell of the load and its end: {status}")
    j.desktop.key("alt+F4")
    run.expect_exit(0)


def _dark_pixels(window, cell):
    picture = window.picture()
    x, y = window.month().grid.centre(*cell)
    half_w, half_h = int(window.month().grid.cell_width / 2), int(window.month().grid.cell_height / 2)
    return sum(1 for py in range(y - half_h, y + half_h) for px in range(x - half_w, x + half_w)
               if sum(picture.pixel(px, py)) < 150)


def keyboard_alone_changes_the_day(j):
    """With the keyboard alone, never the pointer: type, change the day on the calendar with
    the arrows and Enter, type there, set the font size, close; all of it saved."""
    today = datetime.date.today()
    other, arrow = _neighbour(today)
    folder = j.new_folder()
    folder.write_entry(other, 0, crlf(OTHER_TEXT))
    run = j.start(folder)
    window = run.main_window()
    month = window.month()  # where the days are, read off the picture
    window.type(TODAY_TEXT)  # the focus starts in the entry
    before = _dark_pixels(window, month.cell_of(today))
    window.desktop.key("Tab")  # to the calendar, which marks its selected day
    wait_until(lambda: _dark_pixels(window, month.cell_of(today)) >= before + 40, 10,
               what="the calendar to show that it has the focus")
    window.desktop.key(arrow)
    time.sleep(0.3)
    check(not folder.has_entry(today), "moving the selection saved the entry")
    window.desktop.key("Return")
    run.answer_password_prompt("")  # the day has an entry, and the password box is empty
    window.selected_day = other
    window.wait_selected(other)
    wait_until(lambda: folder.has_entry(today), 10, what="Enter to save today's entry")
    same(folder.read_entry(today, 0), crlf(TODAY_TEXT), "today's entry saved by Enter")

    window.desktop.key("shift+Tab", "ctrl+End")  # back to the entry, now the other day's
    window.type(MORE)
    window.desktop.key("Tab", "Tab", "Tab", "ctrl+a", "BackSpace")  # to the font-size box
    window.type("14")
    window.desktop.key("Tab")  # leaving the box applies the size
    time.sleep(0.5)
    window.desktop.key("alt+F4")
    run.expect_exit(0)
    same(folder.read_entry(other, 0), crlf(OTHER_TEXT + MORE), f"{other}'s entry")
    same(folder.read_entry(today, 0), crlf(TODAY_TEXT), "today's entry after closing")
    same(folder.settings_values()[0], 14.0, "the font size set from the keyboard")


def native_wayland_keeps_the_size(j):
    """Under sway with Qt's native Wayland platform: type, change the day from the keyboard,
    close, and start again three times; the entries and velmora.ini are right, and the window
    opens at the inner size it has under X every time, never growing by the frame."""
    session = WaylandSession(j)
    session.start()
    program = session.install(j.program)
    today = datetime.date.today()
    other, arrow = _neighbour(today)
    folder = j.new_folder()
    os.makedirs(folder.data_dir)
    session.user.hand_over(folder.path)

    def start():
        return j.start(folder, command=session.command([program], session.program_env()))

    run = start()
    window = session.wait_window(run.pid, WINDOW_TITLE)
    # As a first start under X: the drawn size raised to the minimum of 9000 x 6500 twips
    # outer, a frame of 8 x 27 pixels inside it.
    same(window["size"], (592, 407), "the window's own size at a first start")
    time.sleep(1)
    session.type("雨の日")
    time.sleep(0.5)
    session.key("Tab", arrow, "Return")
    wait_until(lambda: folder.has_entry(today), 10, what="Enter to save today's entry")
    session.key("shift+Tab")
    session.type("晴れ")
    time.sleep(0.3)
    session.close(window)
    run.expect_exit(0)
    same(folder.read_entry(today, 0), "雨の日", "today's entry")
    same(folder.read_entry(other, 0), "晴れ", f"{other}'s entry")
    stored = folder.settings_values()
    same(stored, (9, 9000, 6510), "velmora.ini, as under X with the frame the window was drawn for")

    for restart in range(1, 4):
        run = start()
        session.wait_window(run.pid, PASSWORD_PROMPT.strip("^$"))
        session.key("Return")  # today's entry has no password
        window = session.wait_window(run.pid, WINDOW_TITLE)
        same(window["size"], (592, 407), f"the window's own size at restart {restart}")
        session.close(window)
        run.expect_exit(0)
        same(folder.settings_values(), stored, f"velmora.ini after restart {restart}")
    same(folder.read_entry(today, 0), "雨の日", "today's entry after the restarts")


DESKTOP_JOURNEYS = {f.__name__: f for f in (
    screen_reader_hears_each_control,
    keyboard_alone_changes_the_day,
    native_wayland_keeps_the_size,
)}
