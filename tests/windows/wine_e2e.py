#!/usr/bin/python3
"""End-to-end test of the Windows program, tesmira.exe, under Wine on an X server.

Unpacks the zip that users get, starts tesmira.exe from it in a private desktop
(tests/e2e/desktop_session.py) and drives it with xdotool. Wine offers no accessibility bus, so
the test reads what the program shows from the X windows' captions, the error box's text from the
clipboard (Ctrl+C in a Windows message box copies it) and the file's bytes from the disk: the
caption at start, the error box of a write before any file is open (owned by the window), opening
a file by typing its path into the open dialog and the caption naming it with backslashes, a byte
typed and written with Enter on the focused write button, a read-only file typed and confirmed
while the dialog's completion list shows (the box owned by the window, "Файл" painted active
afterwards), a file that another program holds without sharing writes, "Выход" and exit code 0;
then a start maximised as `start /max` asks; then the DLLs that the running program may load by
name: planted in its folder, in its working folder and on PATH, only the first; then the
installer, tesmira-setup.exe, silently: all-users folders outside Program Files refused with
nothing written, then for all users and for the current user, each into its default folder and
into one given with /D: the files, the Start-menu entry and the uninstaller's entry in place, the
installed program started and ended with code 0, and the silent uninstall leaving nothing behind;
with the first install, the program started as the verb "Открыть только для чтения" says, with
--read-only: its caption says so, and a write is refused with "File access denied.", the file
unchanged.

Usage: wine_e2e.py ZIP HOLD_FILE_EXE WINEPREFIX --window-state WINDOW_STATE_EXE
                   [--setup SETUP_EXE] [--screenshot PNG]
                   [--load-dll LOAD_DLL_EXE --planted-dll PLANTED_DLL]
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from desktop_session import DesktopSession  # noqa: E402
from waiting import LIMIT, TestFailure, run, wait_equal, wait_for  # noqa: E402

TITLE = "Тесмира"
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
# A new prefix's first program, and Wine's own desktop process, start slowly; so do installers.
START_LIMIT = 2 * LIMIT
# What the name box of the open dialog holds before the path is typed: an unshifted character,
# which Wine does not lose, and no file's name.
MARK = "="
# Wine now and then loses a shifted character of typed text: how many times a path is typed.
TYPING_ATTEMPTS = 5
# The hidden window that Qt's Windows style (from Qt 6.7 on) makes the first time it draws a
# hovered or selected row of an item view: a message-only window that it turns into a top-level
# one with SetParent(NULL). Windows leaves the activation where it is; Wine hands it, and so the
# keys, to that hidden window (see docs/platforms.md, "Under Wine").
STYLE_HELPER_CLASS = re.compile(r"Qt\d*QTreeViewThemeHelperWindowClass")
# How long a read of the clipboard may go unanswered before it is asked again (see
# Program.clipboard); an answer takes well under a second even on a loaded machine.
CLIPBOARD_RETRY = 10.0

# 1000 bytes, as in the Linux end-to-end test: a first row of text in code page 1251, then bytes
# with a glyph each in varied order, and a last row of 8.
GLYPHS = bytes(range(0x21, 0x7F)) + bytes(range(0xC0, 0x100))
FIXTURE = ("Тесмира, проба 1".encode("cp1251")
           + bytes(GLYPHS[(offset * 37) % len(GLYPHS)] for offset in range(16, 992)) + b"END.bin!")


def windows_path(path):
    """The name of a Linux path on Wine's drive Z:, with backslashes as Windows spells it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Wine:
    """Windows programs in the session, all in one prefix, each ended with the prefix's server."""

    def __init__(self, session, prefix, window_state):
        self.session = session
        self.env = {"WINEPREFIX": prefix, "WINEDEBUG": "-all",
                    "WINEDLLOVERRIDES": "mscoree,mshtml=", "WINEARCH": "win64"}
        self.window_state_exe = window_state

    def start(self, argv, log_name, env=None, **kwargs):
        """Starts a Windows program, with `env` added to the prefix's variables."""
        # Windows refuses writes to a read-only file even to administrators; Wine leaves the check
        # to Linux, where root writes anything. Root runs Wine without that override.
        prefix = ["setpriv", "--bounding-set", "-dac_override"] if os.getuid() == 0 else []
        return self.session.start_process([*prefix, WINE, *argv], dict(self.env, **(env or {})),
                                          log_name, **kwargs)

    def output(self, argv, what, **kwargs):
        """Runs a Windows program to its end; returns what it printed, failing on a non-zero
        exit code."""
        process = self.start(argv, "output.log", stdout=subprocess.PIPE, **kwargs)
        try:
            printed = process.communicate(timeout=START_LIMIT)[0].decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            raise TestFailure(f"{what} did not end within {START_LIMIT} s") from None
        if process.returncode != 0:
            raise TestFailure(f"{what} ended with code {process.returncode}: "
                              f"{self.session.log('output.log')!r}")
        return printed.strip()

    def window_state(self, caption=None):
        """What Wine knows of the top-level window with `caption`, or of the one it gives the
        keys to: (shown, "maximised", "minimised" or "normal", class name, caption); None when
        there is no such window."""
        printed = self.output([self.window_state_exe, *([caption] if caption else [])],
                              "window_state")
        # Wine's console writes each line feed as CR LF.
        lines = printed.splitlines()
        if lines == ["none"]:
            return None
        shown, placement, class_name = lines[0].split(" ", 2)
        return shown == "shown", placement, class_name, lines[1] if len(lines) > 1 else ""

    def run(self, argv, what, limit=START_LIMIT):
        """Runs a Windows program to its end; returns its exit code."""
        process = self.start(argv, "run.log")
        try:
            return process.wait(limit)
        except subprocess.TimeoutExpired:
            raise TestFailure(f"{what} did not end within {limit} s") from None

    def end_all(self):
        """Ends every program of the prefix and its server; a test's last step."""
        subprocess.run([WINESERVER, "-k"], env=dict(self.session.env, **self.env), check=False)
        subprocess.run([WINESERVER, "-w"], env=dict(self.session.env, **self.env), check=False)


class Program:
    """tesmira.exe running under Wine, seen through its X windows and driven with xdotool."""

    def __init__(self, session, wine, argv, caption=TITLE, **kwargs):
        """Starts `argv` and waits for the main window with `caption` (or a caption for which
        `caption`, a test, is true)."""
        self.session = session
        self.wine = wine
        self.process = wine.start(argv, "program.log", **kwargs)
        self.executable = "tesmira"
        # Whether Wine has given the activation to the style's hidden window (STYLE_HELPER_CLASS),
        # which the style makes once.
        self.style_helper_activated = False
        self.window = wait_for(lambda: self._main_window(caption),
                               f"the main window {caption!r} to be shown", limit=START_LIMIT)

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.session.env,
                                capture_output=True, text=True)
        if check and result.returncode != 0:
            raise TestFailure(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
        return result.stdout

    def windows(self):
        """The visible top-level X windows with a caption, as {id: caption}."""
        found = {}
        for window in self.xdotool("search", "--onlyvisible", "--name", "", check=False).split():
            name = self.xdotool("getwindowname", window, check=False).rstrip("\n")
            if name and name != "Default IME":
                found[window] = name
        return found

    def visible_windows(self):
        """Every visible X window, popups (a completion list, a menu) included."""
        return set(self.xdotool("search", "--onlyvisible", "--name", "", check=False).split())

    def window_named(self, name):
        return next((window for window, caption in self.windows().items() if caption == name),
                    None)

    def _main_window(self, caption):
        if self.process.poll() is not None:
            raise TestFailure(f"the program ended at start-up with code {self.process.returncode}")
        if callable(caption):
            return next((window for window, shown in self.windows().items() if caption(shown)),
                        None)
        return self.window_named(caption)

    def caption(self):
        return self.xdotool("getwindowname", self.window).rstrip("\n")

    def maximised(self):
        """Whether the window is maximised as Windows programs see it (IsZoomed). Wine leaves
        the maximising itself to the window manager, which this desktop has none of; Wine 8
        also writes the request into the X window's _NET_WM_STATE, Wine 10 no longer does."""
        state = self.wine.window_state(self.caption())
        return state is not None and state[1] == "maximised"

    def geometry(self, window=None):
        """The window's place and size on the screen: x, y, width, height."""
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", window or self.window).split():
            key, _, value = line.partition("=")
            values[key] = int(value) if value.lstrip("-").isdigit() else value
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def focus(self, window=None):
        window = window or self.window
        self.xdotool("windowactivate", "--sync", window, check=False)
        self.xdotool("windowfocus", "--sync", window)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", "--delay", "50", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)

    def click_at(self, x, y):
        self.xdotool("mousemove", "--sync", x, y, "click", "1")

    def menu_item(self, downs):
        """Opens "Файл" with a click on the menu bar and picks an item with the arrow keys once
        the menu shows; returns once it has closed (a window that a slow Wine shows then is
        not the menu)."""
        self.focus()
        x, y, _, _ = self.geometry()
        before = self.visible_windows()
        self.click_at(x + 16, y + 9)
        menu = wait_for(lambda: self.visible_windows() - before, '"Файл" to open its menu')
        self.key(*downs, "Return")
        wait_for(lambda: not self.visible_windows() & menu, 'the menu "Файл" to close')

    def new_window(self, known, what):
        """Waits for a top-level window that is not among `known`; returns (id, caption)."""
        def probe():
            return next(((window, caption) for window, caption in self.windows().items()
                         if window not in known), None)
        return wait_for(probe, what)

    def clipboard(self):
        """The clipboard's text. Wine leaves a request unanswered when its clipboard changes owner
        just then, and xclip would wait for the answer without end: it is asked again (the
        TimeoutExpired counts as "not yet" in a wait) after CLIPBOARD_RETRY seconds."""
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.session.env,
                                capture_output=True, timeout=CLIPBOARD_RETRY)
        return result.stdout.decode("utf-8", "replace").replace("\r\n", "\n")

    def check_owned(self, box, what):
        """The box belongs to the main window: the window system keeps it above the window (Wine
        gives an owned window WM_TRANSIENT_FOR, and no taskbar button of its own), and it shows
        centred on the window."""
        hint = subprocess.run(["xprop", "-id", box, "WM_TRANSIENT_FOR"], env=self.session.env,
                              capture_output=True, text=True).stdout
        owner = re.search(r"window id # (0x[0-9a-f]+)", hint)
        if not owner or int(owner.group(1), 16) != int(self.window):
            raise TestFailure(f"the error box {what} is not owned by the main window: {hint!r}")
        bx, by, bwidth, bheight = self.geometry(box)
        wx, wy, wwidth, wheight = self.geometry()
        off = (bx + bwidth // 2 - (wx + wwidth // 2), by + bheight // 2 - (wy + wheight // 2))
        if max(map(abs, off)) > 40:
            raise TestFailure(f"the error box {what} is centred {off} away from the window's "
                              "centre")

    def menu_bar_ink(self):
        """The darkest grey of "Файл" on the menu bar, from 0 (black) to 1: dark while the window
        is active, greyed while it is not."""
        return float(subprocess.run(
            ["import", "-window", self.window, "-crop", "36x14+2+2", "+repage", "-colorspace",
             "Gray", "-format", "%[fx:minima]", "info:"],
            env=self.session.env, capture_output=True, text=True, check=True).stdout)

    def check_menu_active(self, what):
        wait_for(lambda: self.menu_bar_ink() < 0.3, f'"Файл" painted active {what}')

    def error_box_text(self, what):
        """Waits for the error box; checks its caption and that the main window owns it, copies
        its text with Ctrl+C as Windows message boxes allow, dismisses it with Enter and returns
        the text."""
        box, caption = self.new_window({self.window}, f"the error box {what}")
        if caption != self.executable:
            raise TestFailure(f"the error box's caption is {caption!r}, "
                              f"expected the program's name {self.executable!r}")
        self.check_owned(box, what)
        self.focus(box)
        # A Windows message box copies its caption, text and buttons between dashed lines.
        copied = self.copy(["ctrl+c"], lambda text: caption in text and "OK" in text,
                           f"Ctrl+C to copy the error box {what}")
        lines = [line for line in copied.split("\n") if line and not line.startswith("---")]
        self.key("Return")
        wait_for(lambda: box not in self.windows(), f"the error box {what} to close")
        # The line after the caption is the text; the last one the buttons.
        return lines[1] if len(lines) >= 3 else copied

    def style_helper_has_keys(self):
        """Whether Wine has given the keys to the Windows style's hidden window."""
        state = self.wine.window_state()
        return (state is not None and not state[0]
                and STYLE_HELPER_CLASS.fullmatch(state[2]) is not None)

    def take_back_activation(self, dialog):
        """The dialog made active again with a click on its margin, after Wine gave the keys to
        the style's hidden window: Wine activates a window that is clicked. Qt makes that window
        only once, so a second time fails the test."""
        if self.style_helper_activated:
            raise TestFailure("Wine gave the keys to the style's hidden window a second time")
        self.style_helper_activated = True
        print("Wine gave the keys to the style's hidden window (Qt's tree-view theme helper); "
              "a click on the dialog takes them back", file=sys.stderr)
        caption = self.xdotool("getwindowname", dialog).rstrip("\n")
        x, y, _, height = self.geometry(dialog)
        self.click_at(x + 4, y + height // 2)

        def dialog_has_keys():
            state = self.wine.window_state()
            return state is not None and state[0] and state[3] == caption
        wait_for(dialog_has_keys, "the open dialog to have the keys again")

    def type_over_name_box(self, text):
        """Types `text` over the whole text of the focused name box."""
        self.key("ctrl+a")
        self.type(text)

    def copy(self, keys, holds, what, unless=None):
        """Presses `keys`, which copy to the clipboard, and waits until the clipboard holds a
        text for which `holds` is true; returns the text, or None once `unless()` is true. The
        keys are pressed once: each copy gives the clipboard a new owner, and a read that comes
        just then goes unanswered."""
        self.key(*keys)
        seen = []

        def probe():
            seen[:] = [self.clipboard()]
            if holds(seen[0]):
                return [seen[0]]
            return [None] if unless and unless() else None
        try:
            return wait_for(probe, what)[0]
        except TestFailure as failure:
            held = repr(seen[0]) if seen else "nothing that xclip could read"
            raise TestFailure(f"{failure}; the clipboard held {held}") from None

    def open_file(self, path, completion_list=False):
        """Opens "Открыть" and types `path` into the dialog's name box; with `completion_list`,
        confirms it with Enter while the completion list shows the name, as a user who types
        a whole name does."""
        known = set(self.windows())
        self.menu_item(["Down"])
        dialog, _ = self.new_window(known, "the open dialog")
        self.focus(dialog)
        popups = self.visible_windows()

        # The name box is read back through the clipboard, and the path typed again until the
        # box holds it whole (see TYPING_ATTEMPTS). A copy reaches the clipboard some time after
        # Ctrl+C: the box first holds MARK, and its copy of the path is the first copy that
        # differs from MARK's. Keys that Wine gave to the style's hidden window instead are
        # typed again once the dialog has them back.
        for attempt in range(TYPING_ATTEMPTS):
            self.type_over_name_box(MARK)
            held = self.copy(["ctrl+a", "ctrl+c"], lambda text: text == MARK,
                             "the name box to hold the mark", unless=self.style_helper_has_keys)
            if held is None:
                self.take_back_activation(dialog)
                continue
            self.type_over_name_box(path)
            copied = self.copy(["ctrl+a", "ctrl+c"], lambda text: text and text != MARK,
                               f"the name box's copy after typing {path!r}",
                               unless=self.style_helper_has_keys)
            if copied is None:
                self.take_back_activation(dialog)
                continue
            if copied == path:
                break
            if attempt == TYPING_ATTEMPTS - 1:
                raise TestFailure(f"the dialog's name box held {copied!r} after {path!r} was "
                                  f"typed {TYPING_ATTEMPTS} times")
        else:
            raise TestFailure(f"the dialog's name box never held {path!r}: the style's hidden "
                              "window took the keys")
        if completion_list:
            # The last character typed again (after the read-back's selection) brings the list
            # up for the whole name.
            self.key("End", "BackSpace")
            self.type(path[-1])
            lists = wait_for(lambda: self.visible_windows() - popups,
                             f"the completion list to show {path!r}")
            # While the dialog has the activation, the window's "Файл" is greyed: the measure
            # below tells the two apart.
            if self.menu_bar_ink() < 0.3:
                raise TestFailure('"Файл" is painted active while the open dialog is active')
        self.key("Return")
        wait_for(lambda: dialog not in self.windows(), "the open dialog to close")
        if completion_list:
            wait_for(lambda: not self.visible_windows() & lists,
                     "the completion list to close with the dialog")


class Layout:
    """Where the window's controls are on the screen: the window's design at its font's height
    of 13 pixels (which the window's size shows), under the menu bar."""

    CLIENT = (869, 582)

    def __init__(self, program):
        x, y, width, height = program.geometry()
        if width != self.CLIENT[0] or height <= self.CLIENT[1]:
            raise TestFailure(f"the window is {width} x {height}, expected a client area of "
                              f"{self.CLIENT[0]} x {self.CLIENT[1]} under the menu bar")
        self.x, self.y = x, y + height - self.CLIENT[1]
        # "Записать байт в файл": (80, 520), 161 x 25.
        self.write_byte = (self.x + 80 + 80, self.y + 520 + 12)

    def cell(self, col, row):
        """The middle of a grid cell (col >= 1, row >= 1): the grid at (80, 8) inside a frame of
        2, column 0 60 pixels wide, byte columns 30, rows 16, each with a grid line of 1."""
        return (self.x + 80 + 2 + 61 + (col - 1) * 31 + 15, self.y + 8 + 2 + row * 17 + 8)


def check_start(program):
    wait_equal(program.caption, TITLE, "the caption at start")
    if program.maximised():
        raise TestFailure("the window started maximised without being asked to")


def check_write_without_file(program, write_byte):
    program.focus()
    program.click_at(*write_byte)
    text = program.error_box_text("after a write with no file open")
    if text != "I/O error 103.":
        raise TestFailure(f"the error box said {text!r}, expected 'I/O error 103.'")
    wait_equal(program.caption, TITLE, "the caption after the error box")


def check_open_and_write(program, path, layout):
    program.open_file(windows_path(path))
    wait_equal(program.caption, f"Открыт файл {windows_path(path)} размер {len(FIXTURE)} байт",
               "the caption naming the opened file")
    write_byte(program, path, layout)


def ask_single_write(program, layout):
    """Types 41h into the cell of offset 5 and presses Enter on the focused "Записать байт в
    файл"."""
    program.focus()
    program.click_at(*layout.cell(6, 1))
    program.type("41")
    # Tab leaves the grid for the track bar, then for "Записать байт в файл"; Enter presses it.
    program.key("Tab", "Tab", "Return")


def write_byte(program, path, layout):
    """Types 41h into the cell of offset 5, writes it with Enter on the focused "Записать байт в
    файл", and waits for the file at `path` to hold it."""
    ask_single_write(program, layout)
    expected = FIXTURE[:5] + b"\x41" + FIXTURE[6:]

    def on_disk():
        with open(path, "rb") as data:
            written = data.read()
        # The first bytes and the length tell a failure apart; the whole file must match.
        return written[:16].hex(" ") if written != expected else "as expected"
    wait_equal(on_disk, "as expected", "the bytes on disk after writing 41h at offset 5")


def check_typed_read_only(program, path, layout):
    """A read-only file's name typed whole and confirmed while the completion list shows it:
    "File access denied." in a box that the window owns; then a file that opens the same way,
    after which "Файл" is painted active again without the window being clicked."""
    with open(path, "wb") as fixture:
        fixture.write(FIXTURE)
    os.chmod(path, 0o444)
    caption = program.caption()
    program.open_file(windows_path(path), completion_list=True)
    text = program.error_box_text("of a read-only file typed with the completion list showing")
    if text != "File access denied.":
        raise TestFailure(f"the error box said {text!r}, expected 'File access denied.'")
    wait_equal(program.caption, caption, "the caption after the failed open")
    os.chmod(path, 0o644)
    program.open_file(windows_path(path), completion_list=True)
    wait_equal(program.caption, f"Открыт файл {windows_path(path)} размер {len(FIXTURE)} байт",
               "the caption naming the file typed with the completion list showing")
    program.check_menu_active("after the dialog closed")


def check_sharing_violation(program, wine, holder, path):
    held = wine.start([holder, windows_path(path)], "holder.log", stdin=subprocess.PIPE,
                      stdout=subprocess.PIPE)
    try:
        line = held.stdout.readline().decode().strip()
        if line != "held":
            raise TestFailure(f"hold_file did not hold {path}: {line!r}, code {held.poll()}")
        caption = program.caption()
        program.open_file(windows_path(path))
        text = program.error_box_text("of a file held by another program")
        if text != "I/O error 32.":
            raise TestFailure(f"the error box said {text!r}, expected 'I/O error 32.'")
        wait_equal(program.caption, caption, "the caption after the failed open")
    finally:
        held.stdin.close()
        held.wait(LIMIT)


def save_screenshot(program, path):
    program.focus()
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    subprocess.run(["import", "-window", program.window, path], env=program.session.env,
                   check=True)
    print(f"screenshot: {path}")


def quit_program(program):
    program.menu_item(["Up"])
    wait_for(lambda: program.process.poll() is not None, "the program to end after Выход")
    if program.process.returncode != 0:
        raise TestFailure(f"the program ended with code {program.process.returncode}, not 0")


def opened_caption(windows_name):
    return f"Открыт файл {windows_name} размер {len(FIXTURE)} байт"


def quit_with_alt_f4(program, what):
    program.focus()
    program.key("alt+F4")
    wait_for(lambda: program.process.poll() is not None, f"{what} to end after Alt+F4")
    if program.process.returncode != 0:
        raise TestFailure(f"{what} ended with code {program.process.returncode}")


def check_command_line(session, wine, exe, path):
    """`tesmira.exe FILE`: a whole path with backslashes, and a name relative to the working
    folder, each named so in the caption; a missing file, whose error box the shown window owns
    while its caption stays "Тесмира"; and --version printed for a pipe."""
    program = Program(session, wine, [exe, windows_path(path)],
                      caption=opened_caption(windows_path(path)))
    quit_with_alt_f4(program, "the program started with a file")
    folder, name = os.path.split(path)
    program = Program(session, wine, [exe, name], caption=opened_caption(windows_path(path)),
                      cwd=folder)
    quit_with_alt_f4(program, "the program started with a relative name")
    program = Program(session, wine, [exe, "missing.bin"], cwd=folder)
    text = program.error_box_text("of a missing file named on the command line")
    if text != "File not found.":
        raise TestFailure(f"the error box said {text!r}, expected 'File not found.'")
    wait_equal(program.caption, TITLE, "the caption after the failed open")
    quit_with_alt_f4(program, "the program after the failed open")
    printed = wine.start([exe, "--version"], "version.log", stdout=subprocess.PIPE)
    output = printed.communicate(timeout=60)[0].decode("utf-8", "replace")
    if printed.returncode != 0 or not re.fullmatch(r"tesmira \d+\.\d+\.\d+\r?\n", output):
        raise TestFailure(f"tesmira.exe --version: code {printed.returncode}, {output!r}")


def check_names(session, wine, exe, folder):
    r"""Names that reach CreateFileW as Windows reads them: "\\?\" keeps a trailing dot, so
    that the byte goes into "dot.bin." and not into "dot.bin" beside it; "\\.\" and a name
    in several scripts open their files; a relative name's ".." is resolved as the system
    resolves it, as text, in the folder the program started in; a name too long for the title
    bar keeps the true size in the title, the middle of the name left out."""
    dotted, plain = os.path.join(folder, "dot.bin."), os.path.join(folder, "dot.bin")
    for path in (dotted, plain):
        with open(path, "wb") as fixture:
            fixture.write(FIXTURE)
    name = "\\\\?\\" + windows_path(dotted)
    program = Program(session, wine, [exe, name], caption=opened_caption(name))
    write_byte(program, dotted, Layout(program))
    with open(plain, "rb") as untouched:
        if untouched.read() != FIXTURE:
            raise TestFailure(f"the byte written to {name} went into dot.bin as well")
    quit_with_alt_f4(program, "the program started with a \\\\?\\ name")

    scripts = os.path.join(folder, "файл 文件.bin")
    with open(scripts, "wb") as fixture:
        fixture.write(FIXTURE)
    for name in ("\\\\.\\" + windows_path(scripts), windows_path(scripts)):
        program = Program(session, wine, [exe, name], caption=opened_caption(name))
        quit_with_alt_f4(program, f"the program started with {name}")
    program = Program(session, wine, [exe, r"nothere\..\dot.bin"], cwd=folder,
                      caption=opened_caption(windows_path(plain)))
    quit_with_alt_f4(program, "the program started with a relative name through ..")

    long_name = os.path.join(folder, "report.bin размер 1024 байт" + "-" * 180)
    with open(long_name, "wb") as fixture:
        fixture.write(FIXTURE)
    program = Program(session, wine, [exe, windows_path(long_name)],
                      caption=lambda shown: shown.startswith("Открыт файл "))
    title = program.caption()
    start, _, end = title.partition("…")
    whole = opened_caption(windows_path(long_name))
    if not end or not whole.startswith(start) or not whole.endswith(end) or "1024" in title:
        raise TestFailure(f"the title of a name too long for it: {title!r}")
    quit_with_alt_f4(program, "the program started with a long name")


def check_maximised_start(session, wine, exe):
    """`start /max` asks for a maximised window: Windows programs see it maximised (see
    Program.maximised). Alt+F4 then ends the program with code 0."""
    program = Program(session, wine, ["start", "/wait", "/max", "/unix", exe])
    wait_for(lambda: program.maximised(), "the window started with start /max to be maximised")
    program.focus()
    program.key("alt+F4")
    wait_for(lambda: program.process.poll() is not None, "the program to end after Alt+F4")
    if program.process.returncode != 0:
        raise TestFailure(f"start /wait ended with code {program.process.returncode}, not 0")


# Where a DLL planted for the program lies, and whether the program may load it by its name: from
# its own folder, but neither from the working folder (where a document it opens may lie beside
# the DLL) nor from a folder on PATH.
PLANTED = {"app": ("planted_app.dll", "loaded"), "documents": ("planted_cwd.dll", "refused"),
           "path": ("planted_path.dll", "refused")}


def loaded_from(log, folder):
    """The files under `folder` (a Windows name) that Wine's traces in `log` show loaded as DLLs
    or opened, as names relative to it."""
    inside = folder.lower() + "\\"
    found = set()
    # The traces write each backslash of a name twice.
    for quoted in re.findall(r'(?:trace:loaddll:\w+ Loaded|trace:file:CreateFileW) L"([^"]+)"',
                             log):
        name = quoted.replace("\\\\", "\\").removeprefix("\\\\?\\")
        if name.lower().startswith(inside):
            found.add(name[len(inside):])
    return found


def check_dll_search(session, wine, folder, load_dll, planted):
    """The program started from a copy of its folder, in a working folder and with a folder on
    PATH that each hold a planted DLL, a third planted in its own folder: loaded by name inside the
    running program (a thread that load_dll starts there), only the one in its own folder loads,
    where load_dll's own process, with the search every process starts with, loads the other two.
    Its platform plugin, its style and Qt's translations (found through qt.conf) come from its
    folder."""
    base = os.path.join(session.dir, "dll-search")
    places = {place: os.path.join(base, place) for place in PLANTED}
    shutil.copytree(folder, places["app"])
    for place, (name, _) in PLANTED.items():
        os.makedirs(places[place], exist_ok=True)
        shutil.copyfile(planted, os.path.join(places[place], name))
    env = {"WINEPATH": windows_path(places["path"])}
    program = Program(session, wine, [os.path.join(places["app"], "tesmira.exe")],
                      cwd=places["documents"], env=dict(env, WINEDEBUG="+loaddll,+file"))
    for place, (name, expected) in PLANTED.items():
        found = wine.output([load_dll, "tesmira.exe", name], f"load_dll in tesmira.exe {name}",
                            cwd=places["documents"], env=env)
        if found != expected:
            raise TestFailure(f"tesmira.exe asked to load {name} from its {place} folder: "
                              f"{found!r}, expected {expected!r}")
        if expected == "refused":
            found = wine.output([load_dll, name], f"load_dll {name}", cwd=places["documents"],
                                env=env)
            if found != "loaded":
                raise TestFailure(f"a process with the default search did not load {name} from "
                                  f"its {place} folder ({found!r}): the refusal shows nothing")
    quit_with_alt_f4(program, "the program started among planted DLLs")
    opened = loaded_from(session.log("program.log"), windows_path(places["app"]))
    # The style's plugin is named as the Qt version names it.
    styles = [f"styles\\{name}" for name in os.listdir(os.path.join(folder, "styles"))]
    if not styles:
        raise TestFailure(f"{folder} holds no style")
    for expected in ("platforms\\qwindows.dll", *styles, "qt.conf"):
        if expected not in opened:
            raise TestFailure(f"the program did not load {expected} from its folder; it loaded "
                              f"{sorted(opened)}")
    if not any(re.fullmatch(r"translations\\qtbase_\w+\.qm", name) for name in opened):
        raise TestFailure(f"the program opened no translation from its folder: {sorted(opened)}")


def prefix_path(prefix, windows_name):
    """The Linux path of a name on one of the prefix's drives (C:\\...)."""
    drive, _, rest = windows_name.partition(":\\")
    return os.path.join(prefix, f"drive_{drive.lower()}", *rest.split("\\"))


def user_profile(prefix):
    """The Windows name of the prefix's user's profile folder, C:\\users\\NAME."""
    users = glob.glob(os.path.join(prefix, "drive_c", "users", "*", "AppData"))
    [user] = [os.path.basename(os.path.dirname(found)) for found in users
              if "Public" not in found]
    return rf"C:\users\{user}"


def install_places(prefix, mode, folder=None):
    """The folder (`folder`, a Windows name, when given), Start-menu entry and uninstall key that
    the installer uses in `mode`."""
    if mode == "AllUsers":
        return (prefix_path(prefix, folder or r"C:\Program Files\Тесмира"),
                prefix_path(prefix, r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs"
                                    r"\Тесмира.lnk"),
                "HKLM")
    profile = user_profile(prefix)
    return (prefix_path(prefix, folder or rf"{profile}\AppData\Local\Programs\Тесмира"),
            prefix_path(prefix, rf"{profile}\AppData\Roaming\Microsoft\Windows\Start Menu"
                                r"\Programs\Тесмира.lnk"),
            "HKCU")


def files_under(folder):
    found = set()
    for root, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(root, name), folder))
    return found


def drive_c_files(prefix):
    """The files of the prefix's drive C: but Windows' own folder and the temporary files."""
    drive = os.path.join(prefix, "drive_c")
    return {name for name in files_under(drive)
            if not name.startswith("windows" + os.sep) and f"{os.sep}Temp{os.sep}" not in name}


def registry_key(wine, key):
    """A registry key as reg.exe lists it, or None when there is none."""
    result = subprocess.run([WINE, "reg", "query", key], env=dict(wine.session.env, **wine.env),
                            capture_output=True)
    return result.stdout.decode("utf-16-le" if result.stdout[:2] == b"\xff\xfe" else "utf-8",
                                "replace") if result.returncode == 0 else None


def uninstall_entry(wine, root):
    """The uninstaller's entry in "Apps & features" as reg.exe lists it, or None."""
    return registry_key(wine,
                        rf"{root}\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tesmira")


# The keys that put the program into Explorer's "Open with", and its verb beside it, under the
# root's Software\Classes, and the keys above them that the installer makes where they are
# missing.
READ_ONLY_VERB = r"*\shell\Tesmira.ReadOnly"
OPEN_WITH_KEYS = (r"Applications\tesmira.exe", r"*\OpenWithList\tesmira.exe", READ_ONLY_VERB)
OPEN_WITH_PARENTS = ("Applications", r"*\OpenWithList", r"*\shell", "*")


def registry_values(wine, key):
    """The values of a registry key, {name: text} ("" for the default value), read from
    reg.exe's export, which keeps every character (its listing shows the console's code page);
    None when there is no such key."""
    exported = os.path.join(wine.session.dir, "exported.reg")
    result = subprocess.run([WINE, "reg", "export", key, windows_path(exported), "/y"],
                            env=dict(wine.session.env, **wine.env), capture_output=True)
    if result.returncode != 0:
        return None
    with open(exported, "rb") as export:
        # The key's own values come first, before the sections of its subkeys.
        text = re.split(r"^\[.*\]\r?$", export.read().decode("utf-16"), flags=re.MULTILINE)[1]

    def unescape(quoted):
        return re.sub(r"\\(.)", r"\1", quoted)

    values = {}
    for name, value in re.findall(r'^(@|"(?:[^"\\]|\\.)*")="((?:[^"\\]|\\.)*)"\r?$', text,
                                  re.MULTILINE):
        values["" if name == "@" else unescape(name[1:-1])] = unescape(value)
    return values


def check_read_only_verb(session, wine, command, path):
    """The verb's `command` run as Explorer runs it for the file at `path`, "%1" its name: the
    caption names the file for reading only; a byte typed and written with the focused "Записать
    байт в файл" is refused with "File access denied.", and the file stays as it was."""
    argv = [(quoted or bare).replace("%1", windows_path(path))
            for quoted, bare in re.findall(r'"([^"]*)"|(\S+)', command)]
    with open(path, "rb") as data:
        before = data.read()
    program = Program(session, wine, argv,
                      caption=opened_caption(windows_path(path)) + " (только чтение)")
    ask_single_write(program, Layout(program))
    text = program.error_box_text("of a write in a file open for reading only")
    if text != "File access denied.":
        raise TestFailure(f"the error box said {text!r}, expected 'File access denied.'")
    with open(path, "rb") as data:
        if data.read() != before:
            raise TestFailure("the write changed the file open for reading only")
    quit_with_alt_f4(program, "the program started through the read-only verb")


def check_open_with(session, wine, root, place, path, read_only_verb=False):
    """Explorer's "Open with": the program registered under its file name with its friendly
    name and the command that opens a file, and offered for every file type; beside it, the verb
    that opens any file for reading only; the command, run as Explorer runs it for `path`, opens
    the file; with `read_only_verb`, so does the verb's command, for reading only."""
    classes = rf"{root}\Software\Classes"
    friendly = registry_values(wine, rf"{classes}\Applications\tesmira.exe")
    if not friendly or friendly.get("FriendlyAppName") != "Тесмира":
        raise TestFailure(f"the program's registration under {classes}: {friendly!r}")
    command = registry_values(wine, rf"{classes}\Applications\tesmira.exe\shell\open\command")
    found = re.fullmatch(r'"([^"]+)" "%1"', (command or {}).get("", ""))
    if not found:
        raise TestFailure(f"the command that opens a file: {command!r}")
    installed = prefix_path(wine.env["WINEPREFIX"], found.group(1))
    if not os.path.isfile(installed) \
            or not os.path.samefile(installed, os.path.join(place, "tesmira.exe")):
        raise TestFailure(f"the command starts {found.group(1)!r}, not the installed program")
    if registry_key(wine, rf"{classes}\*\OpenWithList\tesmira.exe") is None:
        raise TestFailure(f"the program is not offered for every file type under {classes}")
    verb = registry_values(wine, rf"{classes}\{READ_ONLY_VERB}") or {}
    verb_command = registry_values(wine, rf"{classes}\{READ_ONLY_VERB}\command") or {}
    if verb.get("") != "Открыть только для чтения" \
            or verb_command.get("") != f'"{found.group(1)}" --read-only "%1"':
        raise TestFailure(f"the verb beside Open with under {classes}: {verb!r}, {verb_command!r}")
    program = Program(session, wine, [found.group(1), windows_path(path)],
                      caption=opened_caption(windows_path(path)))
    quit_with_alt_f4(program, "the program started through its Open with command")
    if read_only_verb:
        check_read_only_verb(session, wine, verb_command[""], path)


def folder_option(folder):
    """The installer's /D=FOLDER, which it takes unquoted whatever spaces the folder holds: Wine
    quotes an argument with a space, so each word goes as an argument of its own, and Wine joins
    them with single spaces."""
    return [] if folder is None else f"/D={folder}".split(" ")


# Folders that an all-users install refuses, all outside Program Files, where any user may
# change the files that every user runs: a folder in the drive's root, one spelled inside Program
# Files that ".." leads out of, the folder of 32-bit programs, and Program Files itself.
REFUSED_FOLDERS = (r"C:\Tools", r"C:\Program Files\..\Tools", r"C:\Program Files (x86)\Тесмира",
                   r"C:\Program Files")


def check_refused_folders(wine, setup):
    """tesmira-setup.exe /S /AllUsers /D=FOLDER for each of REFUSED_FOLDERS ends with a non-zero
    exit code, leaving drive C: and the registry as they were."""
    prefix = wine.env["WINEPREFIX"]
    before = drive_c_files(prefix)
    for folder in REFUSED_FOLDERS:
        existed = os.path.exists(prefix_path(prefix, folder))
        code = wine.run([setup, "/S", "/AllUsers", *folder_option(folder)],
                        f"the all-users installer given {folder}")
        if code == 0:
            raise TestFailure(f"the all-users install into {folder} ended with code 0")
        written = drive_c_files(prefix) ^ before
        if written or os.path.exists(prefix_path(prefix, folder)) != existed:
            raise TestFailure(f"the refused install into {folder} made it or wrote "
                              f"{sorted(written)}")
        if uninstall_entry(wine, "HKLM") is not None \
                or registry_key(wine, rf"HKLM\Software\Classes\{OPEN_WITH_KEYS[0]}") is not None:
            raise TestFailure(f"the refused install into {folder} wrote registry keys")


def check_installer(session, wine, setup, folder, path):
    """tesmira-setup.exe /S for all users, then /S /CurrentUser for the current user, each into
    its default folder and into one given with /D: the folder's files, the uninstaller, the
    Start-menu entry, the entry in "Apps & features" and "Open with" for every file; the
    installed program, started as "Open with" starts it, opens the file at `path` and ends with
    code 0; the silent uninstall leaves the prefix's drive C: as it was and removes those
    registry keys. Before them, the all-users folders that the installer refuses."""
    prefix = wine.env["WINEPREFIX"]
    check_refused_folders(wine, setup)
    shipped = files_under(folder)
    installs = (("AllUsers", None), ("CurrentUser", None),
                ("AllUsers", r"C:\Program Files\Hex Tools"),
                ("CurrentUser", rf"{user_profile(prefix)}\Hex Tools"))
    for mode, given in installs:
        before = drive_c_files(prefix)
        root = "HKLM" if mode == "AllUsers" else "HKCU"
        parents_before = [registry_key(wine, rf"{root}\Software\Classes\{key}") is not None
                          for key in OPEN_WITH_PARENTS]
        code = wine.run([setup, "/S", f"/{mode}", *folder_option(given)],
                        f"the installer for {mode}")
        if code != 0:
            raise TestFailure(f"the installer for {mode} into {given} ended with code {code}")
        place, shortcut, root = install_places(prefix, mode, given)
        installed = files_under(place)
        if installed != shipped | {"uninstall.exe"}:
            raise TestFailure(f"{place} holds {sorted(installed ^ (shipped | {'uninstall.exe'}))}"
                              " beyond or short of the program's folder and uninstall.exe")
        if not os.path.isfile(shortcut):
            raise TestFailure(f"no Start-menu entry at {shortcut}")
        entry = uninstall_entry(wine, root)
        # reg.exe prints the Cyrillic name in the console's code page; the rest is ASCII.
        if not entry or "DisplayName" not in entry or "uninstall.exe" not in entry:
            raise TestFailure(f"the uninstaller's entry under {root}: {entry!r}")
        added = drive_c_files(prefix) - before
        expected = {os.path.relpath(os.path.join(place, name), os.path.join(prefix, "drive_c"))
                    for name in installed}
        expected.add(os.path.relpath(shortcut, os.path.join(prefix, "drive_c")))
        if added != expected:
            raise TestFailure(f"the installer for {mode} also wrote {sorted(added - expected)}")

        check_open_with(session, wine, root, place, path, read_only_verb=given is None
                        and mode == "AllUsers")

        # The uninstaller copies itself to the temporary folder and runs from there.
        code = wine.run([os.path.join(place, "uninstall.exe"), "/S", f"/{mode}"],
                        f"the uninstaller for {mode}")
        if code != 0:
            raise TestFailure(f"the uninstaller for {mode} ended with code {code}")
        wait_for(lambda: not os.path.exists(place), f"the uninstaller to remove {place}")
        if os.path.exists(shortcut):
            raise TestFailure(f"the Start-menu entry {shortcut} stayed after the uninstall")
        if uninstall_entry(wine, root) is not None:
            raise TestFailure(f"the uninstaller's entry under {root} stayed")
        for key in OPEN_WITH_KEYS:
            if registry_key(wine, rf"{root}\Software\Classes\{key}") is not None:
                raise TestFailure(f"the key {key} under {root} stayed after the uninstall")
        parents_after = [registry_key(wine, rf"{root}\Software\Classes\{key}") is not None
                         for key in OPEN_WITH_PARENTS]
        if parents_after != parents_before:
            raise TestFailure(f"the keys {OPEN_WITH_PARENTS} under {root} existed "
                              f"{parents_before} before the install, {parents_after} after the "
                              "uninstall")
        left = drive_c_files(prefix) ^ before
        if left:
            raise TestFailure(f"the uninstall for {mode} left {sorted(left)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("zip", help="tesmira-windows.zip, the runnable folder packed")
    parser.add_argument("holder", help="hold_file.exe")
    parser.add_argument("prefix", help="the Wine prefix to run in (made beforehand)")
    parser.add_argument("--window-state", required=True,
                        help="window_state.exe, which tells what Wine knows of a window")
    parser.add_argument("--setup", help="tesmira-setup.exe, the installer to test")
    parser.add_argument("--screenshot", help="where to save the window with a file open")
    parser.add_argument("--load-dll", help="load_dll.exe, which has a program load a DLL")
    parser.add_argument("--planted-dll", help="planted.dll, the DLL that it loads")
    args = parser.parse_args()
    with DesktopSession(width=1024, height=768,
                        failure_screenshot=os.path.abspath("wine-e2e-failure.png")) as session:
        wine = Wine(session, os.path.abspath(args.prefix), os.path.abspath(args.window_state))
        # Wine takes its keyboard layout from the X server's first group at start; with the
        # session's Russian group beside it, xdotool's typed "/" and ":" arrived as other
        # characters now and then. The paths typed here are ASCII.
        subprocess.run(["setxkbmap", "-layout", "us"], env=session.env, check=True)
        try:
            # The prefix's server may still run from the unit tests, without this display.
            wine.end_all()
            with zipfile.ZipFile(args.zip) as archive:
                archive.extractall(session.dir)
            exe = os.path.join(session.dir, "tesmira", "tesmira.exe")
            os.chmod(exe, 0o755)
            program = Program(session, wine, [exe])
            check_start(program)
            layout = Layout(program)
            check_write_without_file(program, layout.write_byte)
            folder = os.path.join(session.env["HOME"], "files")
            os.mkdir(folder)
            path = os.path.join(folder, "probe.bin")
            with open(path, "wb") as fixture:
                fixture.write(FIXTURE)
            check_open_and_write(program, path, layout)
            if args.screenshot:
                save_screenshot(program, args.screenshot)
            held = os.path.join(folder, "held.bin")
            with open(held, "wb") as fixture:
                fixture.write(FIXTURE)
            check_typed_read_only(program, os.path.join(folder, "read-only.bin"), layout)
            check_sharing_violation(program, wine, os.path.abspath(args.holder), held)
            quit_program(program)
            check_command_line(session, wine, exe, path)
            check_names(session, wine, exe, folder)
            check_maximised_start(session, wine, exe)
            if args.load_dll:
                check_dll_search(session, wine, os.path.join(session.dir, "tesmira"),
                                 os.path.abspath(args.load_dll), os.path.abspath(args.planted_dll))
            if args.setup:
                check_installer(session, wine, os.path.abspath(args.setup),
                                os.path.join(session.dir, "tesmira"), path)
        except BaseException:
            # The screen as the failure left it, before the programs end.
            if session.failure_screenshot:
                subprocess.run(["import", "-window", "root", session.failure_screenshot],
                               env=session.env, check=False)
                print(f"the screen at the failure: {session.failure_screenshot}", file=sys.stderr)
                session.failure_screenshot = None
            raise
        finally:
            wine.end_all()


if __name__ == "__main__":
    sys.exit(run(main))
