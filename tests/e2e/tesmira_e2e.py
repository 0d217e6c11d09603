#!/usr/bin/python3
"""End-to-end test of Тесмира on a real X server, or with --wayland natively on Wayland.

Starts the program in a private desktop (desktop_session.py), drives it with xdotool as a user
would, and reads what it shows through the accessibility bus: the first look of the window, the
error box of a write before any file is open, opening a file through the open dialog by typing
its path, paging with the keyboard, entering and writing a byte, going to an address with Ctrl+G,
and quitting with "Выход".
With --start-only it checks the start-up and the quit alone (used on the installed package).

On Wayland a program cannot learn where the compositor put its windows, so the screen positions
that a click needs are unknown there: the test uses the keyboard alone, as a keyboard user does
(Tab to a button and Space, F10 and the arrows in the menu, arrows in the grid).

Usage: tesmira_e2e.py PROGRAM [--screenshot PNG] [--start-only] [--wayland]
"""

import argparse
import os
import subprocess
import sys

from desktop_session import DesktopSession, stat_fields
from installation import png_size
from waiting import LIMIT, TestFailure, run, wait_equal, wait_for

TITLE = "Тесмира"
HEADER_ROW = [""] + list("0123456789ABCDEF") + [""]
WRITE_BYTE = "Записать байт в файл"
WRITE_PAGE = "Записать страницу в файл"

# 1000 bytes: a first row of text in code page 1251, bytes with a glyph each (Latin and Cyrillic
# letters, digits, punctuation) in varied order, and a last row of 8.
FIRST_ROW = "Тесмира, проба 1".encode("cp1251")
LAST_ROW = b"END.bin!"
GLYPHS = bytes(range(0x21, 0x7F)) + bytes(range(0xC0, 0x100))
FIXTURE = (FIRST_ROW + bytes(GLYPHS[(offset * 37) % len(GLYPHS)] for offset in range(16, 992))
           + LAST_ROW)


PAST_THE_END = "за концом файла"


def fixture_file(session):
    """FIXTURE written to a file with a Cyrillic name, in a Cyrillic folder of the session's home;
    returns its path."""
    folder = os.path.join(session.env["HOME"], "файлы")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "проба.bin")
    with open(path, "wb") as fixture:
        fixture.write(FIXTURE)
    return path


def hex_cells(data):
    """The byte cells of one grid row that shows `data`, as a screen reader reads them: two
    digits a byte; past the end the cells show a blank and read PAST_THE_END."""
    return [f"{byte:02X}" for byte in data] + [PAST_THE_END] * (16 - len(data))


# How often a key that a busy compositor may drop is pressed at most (press_until).
PRESSES = 3


def press_until(press, outcome, what, lost, again, release=lambda: None):
    """Presses a key (`press`, and `release` once its outcome came or did not) and returns the
    outcome's value once `outcome` gives one. Where it does not come within a share of the
    limit and `lost()` says the press had no effect at all, says so on standard error (`again`)
    and presses again, up to PRESSES times, the last with the whole limit; otherwise fails."""
    for press_count in range(1, PRESSES + 1):
        last = press_count == PRESSES
        press()
        try:
            return wait_for(outcome, what, LIMIT if last else LIMIT / PRESSES)
        except TestFailure:
            if last or not lost():
                raise
        finally:
            release()
        print(f"{again}; pressed again", file=sys.stderr)


class Program:
    """The running program, seen through AT-SPI and driven with xdotool."""

    def __init__(self, session, argv, env=None, log_name="program.log", cwd=None, process=None):
        """Starts `argv` in the session (in the folder `cwd`), or watches `process`, a program
        that another one started there, and waits for its window."""
        # The accessibility library finds the buses from the environment that the session set.
        import pyatspi
        from gi.repository import Atspi

        # A call waits for the program's answer as long as a step waits for its outcome: on a
        # busy machine the program may answer late; a frozen one still fails the step.
        Atspi.set_timeout(int(LIMIT * 1000), int(LIMIT * 1000))
        self.atspi = pyatspi
        self.session = session
        self.process = process or session.start_program(
            argv, log_name, env, **({"cwd": cwd} if cwd else {}))
        self.executable = os.path.basename(argv[0])
        self.app = wait_for(self._find_application,
                            f"{argv[0]} to show its window on the accessibility bus")

    def _find_application(self):
        if self.process.poll() is not None:
            raise TestFailure(f"the program ended at start-up with code "
                              f"{self.process.returncode}")
        for app in self.atspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid and app.childCount:
                return app
        return None

    # Reading

    def top_levels(self, role):
        """The program's shown top-level windows of `role` (a closed dialog may be kept)."""
        return [child for child in self.app if child is not None and child.getRole() == role
                and self.has_state(child, self.atspi.STATE_SHOWING)]

    def frame(self):
        frames = self.top_levels(self.atspi.ROLE_FRAME)
        if len(frames) != 1:
            raise TestFailure(f"expected one main window, found {len(frames)}")
        return frames[0]

    def caption(self):
        return self.frame().name

    def find(self, root, role, name=None):
        """The first descendant of `root` with `role` (and `name`), depth first."""
        for child in root:
            if child is None:
                continue
            if child.getRole() == role and (name is None or child.name == name):
                return child
            found = self.find(child, role, name)
            if found is not None:
                return found
        return None

    def control(self, role, name=None):
        found = self.find(self.frame(), role, name)
        if found is None:
            raise TestFailure(f"no {role.value_nick} named {name!r} in the main window")
        return found

    def table(self):
        return self.control(self.atspi.ROLE_TABLE).queryTable()

    def cell(self, row, col):
        return self.table().getAccessibleAt(row, col).name

    def grid_row(self, row):
        table = self.table()
        return [table.getAccessibleAt(row, col).name for col in range(18)]

    def names(self, role, root=None):
        """The names of every descendant of `root` (the main window) with `role`, in order."""
        root = root if root is not None else self.frame()
        found = []
        for child in root:
            if child is None:
                continue
            if child.getRole() == role:
                found.append(child.name)
            found += self.names(role, child)
        return found

    def labels(self, root=None):
        return self.names(self.atspi.ROLE_LABEL, root)

    def slider(self):
        return self.control(self.atspi.ROLE_SLIDER)

    def slider_value(self):
        return int(self.slider().queryValue().currentValue)

    def has_state(self, accessible, state):
        return accessible.getState().contains(state)

    # Driving

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.session.env, check=True,
                              capture_output=True, text=True).stdout

    def window_id(self, name):
        """The X window of the program's visible top-level window called `name`."""
        for window in self.xdotool("search", "--onlyvisible", "--pid", self.process.pid,
                                   "--name", "").split():
            if self.xdotool("getwindowname", window).rstrip("\n") == name:
                return window
        return None

    def focus(self, name=None):
        """Gives the keyboard focus to a window (the main one by default), as a window manager
        would on a click; returns the window's X id. On Wayland the keys go to weston's window,
        and weston hands them to the window it made active, the last one shown."""
        name = name or self.caption()
        if self.session.wayland:
            self.xdotool("windowfocus", "--sync", self.session.compositor_window)
            wait_for(lambda: any(window is not None and window.name == name
                                 and self.has_state(window, self.atspi.STATE_ACTIVE)
                                 for window in self.app), f"the window {name!r} to be active")
            return None
        window = wait_for(lambda: self.window_id(name), f"the window {name!r} to be mapped")
        self.xdotool("windowfocus", "--sync", window)
        return window

    def click(self, accessible):
        extents = accessible.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        if extents.width <= 0 or extents.height <= 0:
            raise TestFailure(f"{accessible.name!r} is not on the screen")
        self.xdotool("mousemove", "--sync", extents.x + extents.width // 2,
                     extents.y + extents.height // 2, "click", "1")

    def press(self, accessible):
        """Presses a button: a click on X11; on Wayland Tab until the button has the focus, and
        Space."""
        if not self.session.wayland:
            self.click(accessible)
            return
        self.focus()
        self.tab_to(accessible)
        self.key("space")

    def focus_holder(self):
        """Where the keyboard focus is in the main window: the child indices that lead from the
        window to the control holding it (not searching the grid's cells), or None."""
        def search(node, path):
            for index, child in enumerate(node):
                if child is None:
                    continue
                if self.has_state(child, self.atspi.STATE_FOCUSED):
                    return path + (index,)
                if child.getRole() != self.atspi.ROLE_TABLE:
                    found = search(child, path + (index,))
                    if found:
                        return found
            return None

        return search(self.frame(), ())

    def tab_to(self, accessible, limit=12):
        """Presses Tab until `accessible` has the keyboard focus, each time once the focus has
        left the control that had it."""
        for _ in range(limit):
            if self.has_state(accessible, self.atspi.STATE_FOCUSED):
                return
            before = self.focus_holder()
            self.key("Tab")
            wait_for(lambda: self.focus_holder() != before, "Tab to move the focus")
        if not self.has_state(accessible, self.atspi.STATE_FOCUSED):
            raise TestFailure(f"{accessible.name!r} did not take the focus after {limit} Tabs")

    def select_cell(self, row, col):
        """Selects a byte cell of the grid (row 1 is the page's first row): a click on X11; on
        Wayland Tab into the grid and the arrow keys from the cell selected now, which the
        label "Выделен байт" gives."""
        if not self.session.wayland:
            self.click(self.table().getAccessibleAt(row, col))
            return
        self.focus()
        self.tab_to(self.control(self.atspi.ROLE_TABLE))
        # Before the first selection the label has no offset yet: a step right gives it one.
        if not self.labels()[0].startswith("Выделен байт"):
            self.key("Right")
        label = wait_for(lambda: self.labels()[0] if self.labels()[0].startswith("Выделен байт")
                         else None, "the label to name the selected byte")
        offset = int(label.split()[-1].rstrip("h"), 16) % 256
        now_row, now_col = 1 + offset // 16, 1 + offset % 16
        for steps, less, more in ((row - now_row, "Up", "Down"), (col - now_col, "Left", "Right")):
            for _ in range(abs(steps)):
                self.key(more if steps > 0 else less)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    def _walk_down(self, menu, items, index):
        """Presses Down in the open menu until its item `index` of `items` is focused."""
        for previous, entry in zip(items, items[1:index + 1]):
            # A Down that weston drops on a busy machine leaves the item before focused:
            # pressed again, as a user would; one that went further fails the test.
            press_until(lambda: self.key("Down"),
                        lambda entry=entry: self.has_state(entry, self.atspi.STATE_FOCUSED),
                        f"Down to reach {entry.name!r} in the menu {menu!r}",
                        lost=lambda previous=previous: self.has_state(
                            previous, self.atspi.STATE_FOCUSED),
                        again=f"Down left {previous.name!r} focused in the menu {menu!r}")

    def choose_menu_item(self, menu, item):
        menu_title = self.control(self.atspi.ROLE_MENU_ITEM, menu)
        if self.session.wayland:
            # F10 opens the menu bar's first menu at its first item.
            self.focus()

            def shown_items():
                """The items once the menu shows with its first item focused (the menu then
                takes the keys)."""
                items = [child for popup in menu_title if popup is not None for child in popup
                         if child is not None and child.getRole() == self.atspi.ROLE_MENU_ITEM
                         and self.has_state(child, self.atspi.STATE_SHOWING)]
                if not items or not self.has_state(items[0], self.atspi.STATE_FOCUSED):
                    return None
                return items

            def any_item_shown():
                return any(child is not None and self.has_state(child, self.atspi.STATE_SHOWING)
                           for popup in menu_title if popup is not None for child in popup)

            # Weston closes a menu at once unless it asks for the keys with the serial of the
            # latest key event: F10 stays down until the menu shows, so that its release cannot
            # come between the press and the request of a program slow to show the menu. (The
            # session's weston does not repeat a held key.) On a busy machine weston now and
            # then still closes the menu before it shows, or the press reaches no window: the
            # program then sits idle with no menu, and the user presses F10 again, as the test
            # does while no part of the menu shows (a second press would close a shown one).
            # Now and then it closes a menu that has shown, too, and the Down meant for it goes
            # to the window: the user opens the menu again and goes on, as the test does.
            for opening in range(1, PRESSES + 1):
                items = press_until(lambda: self.xdotool("keydown", "F10"), shown_items,
                                    f"F10 to open the menu {menu!r}",
                                    lost=lambda: not any_item_shown(),
                                    again=f"F10 showed no menu {menu!r} within "
                                          f"{LIMIT / PRESSES:.0f} s",
                                    release=lambda: self.xdotool("keyup", "F10"))
                names = [entry.name for entry in items]
                if item not in names:
                    raise TestFailure(f"the menu {menu!r} shows {names}, not {item!r}")
                try:
                    self._walk_down(menu, items, names.index(item))
                except TestFailure:
                    if opening == PRESSES or any_item_shown():
                        raise
                else:
                    # Checked once more right before Enter, which would go to the window too.
                    if any_item_shown():
                        break
                    if opening == PRESSES:
                        raise TestFailure(f"the menu {menu!r} closed before Enter on {item!r}")
                print(f"the menu {menu!r} closed before {item!r} was chosen; opened again",
                      file=sys.stderr)
            self.key("Return")
            return
        self.click(menu_title)

        def shown_item():
            entry = self.find(menu_title, self.atspi.ROLE_MENU_ITEM, item)
            return entry if self.has_state(entry, self.atspi.STATE_SHOWING) else None

        self.click(wait_for(shown_item, f"the menu {menu!r} to show {item!r}"))


def check_first_look(program):
    wait_equal(program.caption, TITLE, "the caption at start")
    wait_equal(lambda: program.grid_row(0), HEADER_ROW, "the header row")
    if any(program.grid_row(1)):
        raise TestFailure(f"row 1 is not empty at start: {program.grid_row(1)}")
    wait_equal(program.labels, ["SelectLabel", "EditByteLabel"], "the labels at start")
    if program.has_state(program.slider(), program.atspi.STATE_ENABLED):
        raise TestFailure("the track bar is enabled before a file is open")
    for name in (WRITE_BYTE, WRITE_PAGE):
        program.control(program.atspi.ROLE_PUSH_BUTTON, name)
    if program.session.wayland:
        return
    # The window carries the program's 16 x 16 icon for the taskbar and the window switcher.
    icon = subprocess.run(["xprop", "-id", program.focus(), "_NET_WM_ICON"],
                          env=program.session.env, capture_output=True, text=True).stdout
    if "Icon (16 x 16)" not in icon:
        raise TestFailure(f"the window has no 16 x 16 icon: {icon[:200]!r}")


def error_box(program, after):
    """Waits for the error box shown `after` something; checks its caption and returns it."""
    box = wait_for(lambda: program.top_levels(program.atspi.ROLE_ALERT),
                   f"the error box {after}")[0]
    if box.name != program.executable:
        raise TestFailure(f"the error box's caption is {box.name!r}, "
                          f"expected the program's name {program.executable!r}")
    return box


def dismiss(program, box):
    """Closes the error box with its OK button (on Wayland with Enter, which presses it)."""
    if program.session.wayland:
        program.focus(box.name)
        program.key("Return")
    else:
        program.click(program.find(box, program.atspi.ROLE_PUSH_BUTTON, "OK"))
    wait_for(lambda: not program.top_levels(program.atspi.ROLE_ALERT),
             "the error box to close on OK")


def check_write_without_file(program):
    program.press(program.control(program.atspi.ROLE_PUSH_BUTTON, WRITE_BYTE))
    box = error_box(program, "after a write with no file open")
    wait_equal(lambda: program.labels(box), ["I/O error 103."], "the error box's text")
    dismiss(program, box)
    wait_equal(program.caption, TITLE, "the caption after the error box")
    if any(program.grid_row(1)):
        raise TestFailure(f"the failed write changed row 1: {program.grid_row(1)}")


def answer_open_dialog(program, path, typed=False):
    """Chooses "Открыть" and confirms the open dialog with Enter once its name box holds the
    whole `path`: typed there with `typed`, as a user types it, or else set through
    accessibility, as an assistive tool sets a text."""
    program.choose_menu_item("Файл", "Открыть")
    dialog = wait_for(lambda: program.top_levels(program.atspi.ROLE_DIALOG),
                      "the open dialog")[0]
    program.focus(dialog.name)
    name_box = wait_for(lambda: program.find(dialog, program.atspi.ROLE_TEXT),
                        "the dialog's name box")
    wait_for(lambda: program.has_state(name_box, program.atspi.STATE_FOCUSED),
             "the dialog's name box to hold the focus")
    if typed:
        # The dialog picks files by type-ahead while the name is typed; "|" and BackSpace end
        # that.
        program.type(path + "|")
        program.key("BackSpace")
    else:
        name_box.queryEditableText().setTextContents(path)
    wait_equal(lambda: name_box.queryText().getText(0, -1), path,
               f"the {'typed ' if typed else ''}path in the dialog's name box")
    program.key("Return")
    wait_for(lambda: not program.top_levels(program.atspi.ROLE_DIALOG),
             "the open dialog to close")


def open_file(program, path, size=len(FIXTURE), typed=False):
    answer_open_dialog(program, path, typed)
    wait_equal(program.caption, f"Открыт файл {path} размер {size} байт",
               "the caption naming the opened file")
    program.focus()


def expect_page(program, start, what):
    """Waits for the track bar at `start` and the grid showing the page from there."""
    wait_equal(program.slider_value, start, f"the track bar's position {what}")
    rows = []
    for row in range(16):
        offset = start + 16 * row
        data = FIXTURE[offset:offset + 16]
        rows.append([f"{offset:06X}h"] + hex_cells(data) + [data.decode("cp1251")])
    wait_equal(lambda: [program.grid_row(row) for row in range(1, 17)], rows,
               f"the page from {start:06X}h {what}")


def check_paging(program):
    expect_page(program, 0, "after opening")
    if not program.has_state(program.slider(), program.atspi.STATE_ENABLED):
        raise TestFailure("the track bar is still disabled with a file open")
    # The focus went back to the write button that was clicked last; the track bar precedes it.
    program.key("shift+Tab")
    wait_for(lambda: program.has_state(program.slider(), program.atspi.STATE_FOCUSED),
             "the track bar to take the focus on Shift+Tab")
    # Down moves one byte on, which the page display rounds back to the page start: the Up after
    # it then goes one row back from there.
    for key, start, what in (("Next", 0x20, "after Page Down (two rows on)"),
                             ("Up", 0x10, "after Up (one row back)"),
                             ("Down", 0x10, "after Down (the page stays)"),
                             ("Up", 0, "after Down and Up"),
                             ("End", 0x3E0, "after End (the last byte's row on top)"),
                             ("Home", 0, "after Home")):
        program.key(key)
        expect_page(program, start, what)


def check_byte_entry(program, path):
    program.select_cell(1, 6)
    wait_equal(lambda: program.labels()[0], "Выделен байт 000005h", "the selected offset")
    program.type("41")
    wait_equal(lambda: program.labels()[1], "Новое значение байта 41h", "the entered value")
    program.press(program.control(program.atspi.ROLE_PUSH_BUTTON, WRITE_BYTE))
    expected = FIXTURE[:5] + b"\x41" + FIXTURE[6:]
    wait_equal(lambda: program.cell(1, 6), "41", "the written cell read back from the file")
    wait_equal(lambda: program.cell(1, 17), expected[:16].decode("cp1251"),
               "the row's text with the written byte")

    def on_disk():
        with open(path, "rb") as data:
            return data.read()

    wait_equal(on_disk, expected, "the bytes on disk after the write")


GO_TO = "Перейти к адресу"


def check_go_to(program):
    """Ctrl+G where the focus is in the window: the dialog "Перейти к адресу"; an address past the
    end is refused inside it, saying why; then an address of the file: its page shows with the
    address's row first, its cell is selected and the grid holds the focus, so that a typed digit
    goes into that byte's cell."""
    program.focus()
    program.key("ctrl+g")
    dialog = wait_for(lambda: next((window for window in
                                    program.top_levels(program.atspi.ROLE_DIALOG)
                                    if window.name == GO_TO), None), f"the dialog {GO_TO!r}")
    program.focus(GO_TO)
    edit = wait_for(lambda: program.find(dialog, program.atspi.ROLE_TEXT, "Адрес"),
                    "the dialog's line edit")
    wait_for(lambda: program.has_state(edit, program.atspi.STATE_FOCUSED),
             "the dialog's line edit to hold the focus")
    program.type("3E8")
    program.key("Return")
    refusal = "Адрес 0003E8h за концом файла. Последний адрес файла — 0003E7h."
    wait_for(lambda: refusal in program.labels(dialog), "the refusal of an address past the end")
    # The refused text is selected: the next one replaces it.
    program.type("0x2A7")
    program.key("Return")
    wait_for(lambda: not any(window.name == GO_TO
                             for window in program.top_levels(program.atspi.ROLE_DIALOG)),
             "the dialog to close on an address of the file")
    expect_page(program, 0x2A0, "after Ctrl+G to 0x2A7")
    wait_equal(lambda: program.labels()[0], "Выделен байт 0002A7h", "the selected offset")
    wait_for(lambda: program.has_state(program.control(program.atspi.ROLE_TABLE),
                                       program.atspi.STATE_FOCUSED),
             "the grid to hold the focus after the go-to")
    program.type("5")
    wait_equal(lambda: program.labels()[1], "Новое значение байта 05h",
               "the value typed after the go-to")
    program.key("Return")


def save_screenshot(program, path):
    window = program.focus()
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    subprocess.run(["import", "-window", window, path], env=program.session.env, check=True)
    extents = program.frame().queryComponent().getExtents(program.atspi.DESKTOP_COORDS)
    if png_size(path) != (extents.width, extents.height):
        raise TestFailure(f"the screenshot is {png_size(path)}, the window "
                          f"{(extents.width, extents.height)}")
    print(f"screenshot: {path}")


def threads_of(pid):
    """What each thread of a running process is doing, as the kernel tells it: its name, state,
    the kernel function it waits in and its system call (number and arguments)."""
    lines = []
    try:
        tids = sorted(os.listdir(f"/proc/{pid}/task"), key=int)
    except OSError as error:
        return f"process {pid}: {error.strerror}"
    for tid in tids:
        fields = {}
        for name in ("comm", "wchan", "syscall"):
            try:
                with open(f"/proc/{pid}/task/{tid}/{name}", encoding="ascii",
                          errors="replace") as entry:
                    fields[name] = entry.read().strip()
            except OSError as error:
                fields[name] = error.strerror
        stat = stat_fields(f"/proc/{pid}/task/{tid}/stat")
        state = stat[0] if stat else "?"
        lines.append(f"  thread {tid} {fields['comm']!r}: state {state}, waiting in "
                     f"{fields['wchan'] or '-'}, system call {fields['syscall']}")
    return "\n".join(lines)


def quit_program(program):
    program.choose_menu_item("Файл", "Выход")
    try:
        wait_for(lambda: program.process.poll() is not None, "the program to end after Выход")
    except TestFailure as failure:
        try:
            shown = "its window still shows" if program.top_levels(program.atspi.ROLE_FRAME) \
                else "its window is gone"
        except Exception:  # pylint: disable=broad-except
            shown = "it is gone from the accessibility bus"
        raise TestFailure(f"{failure}; {shown}; its threads:\n"
                          f"{threads_of(program.process.pid)}") from None
    if program.process.returncode != 0:
        raise TestFailure(f"the program ended with code {program.process.returncode}, not 0")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("program", help="the tesmira executable to test")
    parser.add_argument("--screenshot", help="where to save the window with a file open")
    parser.add_argument("--start-only", action="store_true",
                        help="check only the start-up and the quit")
    parser.add_argument("--wayland", action="store_true",
                        help="run the program natively on Wayland (weston)")
    args = parser.parse_args()

    failure = "wayland-e2e-failure.png" if args.wayland else "e2e-failure.png"
    with DesktopSession(failure_screenshot=os.path.abspath(failure),
                        wayland=args.wayland) as session:
        program = Program(session, [os.path.abspath(args.program)])
        check_first_look(program)
        if not args.start_only:
            check_write_without_file(program)
            path = fixture_file(session)
            open_file(program, path, typed=True)
            check_paging(program)
            check_byte_entry(program, path)
            if args.screenshot:
                save_screenshot(program, args.screenshot)
            check_go_to(program)
        quit_program(program)


if __name__ == "__main__":
    sys.exit(run(main))
