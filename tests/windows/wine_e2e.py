#!/usr/bin/python3
"""End-to-end test of the Windows program, tesmira.exe, under Wine on an X server.

Unpacks the zip that users get, starts tesmira.exe from it in a private desktop
(tests/e2e/desktop_session.py) and drives it with xdotool. Wine offers no accessibility bus, so
the test reads what the program shows from the X windows' captions, the error box's text from the
clipboard (Ctrl+C in a Windows message box copies it) and the file's bytes from the disk: the
caption at start, the error box of a write before any file is open, opening a file by typing its
path into the open dialog, a byte typed and written, a file that another program holds without
sharing writes, "Выход" and exit code 0; then a start maximised as `start /max` asks.

Usage: wine_e2e.py ZIP HOLD_FILE_EXE WINEPREFIX [--screenshot PNG]
"""

import argparse
import os
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from desktop_session import DesktopSession  # noqa: E402
from waiting import TestFailure, run, wait_equal, wait_for  # noqa: E402

TITLE = "Тесмира"
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
# A new prefix's first program, and Wine's own desktop process, start slowly.
START_LIMIT = 60.0

# 1000 bytes, as in the Linux end-to-end test: a first row of text in code page 1251, then bytes
# with a glyph each in varied order, and a last row of 8.
GLYPHS = bytes(range(0x21, 0x7F)) + bytes(range(0xC0, 0x100))
FIXTURE = ("Тесмира, проба 1".encode("cp1251")
           + bytes(GLYPHS[(offset * 37) % len(GLYPHS)] for offset in range(16, 992)) + b"END.bin!")


def windows_path(path):
    """The name of a Linux path on Wine's drive Z:, with slashes as Qt's file dialog gives it."""
    return "Z:" + os.path.abspath(path)


class Wine:
    """Windows programs in the session, all in one prefix, each ended with the prefix's server."""

    def __init__(self, session, prefix):
        self.session = session
        self.env = {"WINEPREFIX": prefix, "WINEDEBUG": "-all",
                    "WINEDLLOVERRIDES": "mscoree,mshtml=", "WINEARCH": "win64"}

    def start(self, argv, log_name, **kwargs):
        return self.session.start_process([WINE, *argv], self.env, log_name, **kwargs)

    def end_all(self):
        """Ends every program of the prefix and its server; a test's last step."""
        subprocess.run([WINESERVER, "-k"], env=dict(self.session.env, **self.env), check=False)
        subprocess.run([WINESERVER, "-w"], env=dict(self.session.env, **self.env), check=False)


class Program:
    """tesmira.exe running under Wine, seen through its X windows and driven with xdotool."""

    def __init__(self, session, wine, argv):
        self.session = session
        self.process = wine.start(argv, "program.log")
        self.executable = "tesmira"
        self.window = wait_for(self._main_window, "the main window to be shown",
                               limit=START_LIMIT)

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

    def window_named(self, name):
        return next((window for window, caption in self.windows().items() if caption == name),
                    None)

    def _main_window(self):
        if self.process.poll() is not None:
            raise TestFailure(f"the program ended at start-up with code {self.process.returncode}")
        return self.window_named(TITLE)

    def caption(self):
        return self.xdotool("getwindowname", self.window).rstrip("\n")

    def maximised(self):
        """Whether the window asks the window manager to be maximised both ways."""
        state = subprocess.run(["xprop", "-id", self.window, "_NET_WM_STATE"],
                               env=self.session.env, capture_output=True, text=True).stdout
        return ("_NET_WM_STATE_MAXIMIZED_VERT" in state
                and "_NET_WM_STATE_MAXIMIZED_HORZ" in state)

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
        """Opens "Файл" with a click on the menu bar and picks an item with the arrow keys."""
        self.focus()
        x, y, _, _ = self.geometry()
        self.click_at(x + 16, y + 9)
        self.key(*downs, "Return")

    def new_window(self, known, what):
        """Waits for a top-level window that is not among `known`; returns (id, caption)."""
        def probe():
            return next(((window, caption) for window, caption in self.windows().items()
                         if window not in known), None)
        return wait_for(probe, what, limit=10)

    def clipboard(self):
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.session.env,
                                capture_output=True, timeout=5)
        return result.stdout.decode("utf-8", "replace").replace("\r\n", "\n")

    def error_box_text(self, what):
        """Waits for the error box; checks its caption, copies its text with Ctrl+C as Windows
        message boxes allow, dismisses it with Enter and returns the text."""
        box, caption = self.new_window({self.window}, f"the error box {what}")
        if caption != self.executable:
            raise TestFailure(f"the error box's caption is {caption!r}, "
                              f"expected the program's name {self.executable!r}")
        self.focus(box)
        # A Windows message box copies its caption, text and buttons between dashed lines.
        copied = []

        def copy():
            self.key("ctrl+c")
            copied[:] = [self.clipboard()]
            return caption in copied[0] and "OK" in copied[0]
        try:
            wait_for(copy, f"Ctrl+C to copy the error box {what}", limit=10)
        except TestFailure as failure:
            raise TestFailure(f"{failure}; the clipboard held {copied[0]!r}") from None
        lines = [line for line in copied[0].split("\n") if line and not line.startswith("---")]
        self.key("Return")
        wait_for(lambda: box not in self.windows(), f"the error box {what} to close")
        # The line after the caption is the text; the last one the buttons.
        return lines[1] if len(lines) >= 3 else copied[0]

    def open_file(self, path):
        known = set(self.windows())
        self.menu_item(["Down"])
        dialog, _ = self.new_window(known, "the open dialog")
        self.focus(dialog)

        # Wine now and then loses a shifted character of typed text; the name box is read back
        # through the clipboard, and typed again until it holds the path.
        def typed():
            self.key("ctrl+a")
            self.type(path)
            self.key("ctrl+a", "ctrl+c")
            return self.clipboard() == path
        wait_for(typed, f"the dialog's name box to hold {path!r}", limit=40)
        self.key("Return")
        wait_for(lambda: dialog not in self.windows(), "the open dialog to close")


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
    program.focus()
    program.click_at(*layout.cell(6, 1))
    program.type("41")
    program.click_at(*layout.write_byte)
    expected = FIXTURE[:5] + b"\x41" + FIXTURE[6:]

    def on_disk():
        with open(path, "rb") as data:
            written = data.read()
        # The first bytes and the length tell a failure apart; the whole file must match.
        return written[:16].hex(" ") if written != expected else "as expected"
    wait_equal(on_disk, "as expected", "the bytes on disk after writing 41h at offset 5")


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
        held.wait(10)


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


def check_maximised_start(session, wine, exe):
    """`start /max` asks for a maximised window. Wine leaves maximising to the window manager,
    which this desktop has none of: the request shows in the window's state for one. Alt+F4
    then ends the program with code 0."""
    program = Program(session, wine, ["start", "/wait", "/max", "/unix", exe])
    wait_for(lambda: program.maximised(), "the window started with start /max to be maximised")
    program.focus()
    program.key("alt+F4")
    wait_for(lambda: program.process.poll() is not None, "the program to end after Alt+F4")
    if program.process.returncode != 0:
        raise TestFailure(f"start /wait ended with code {program.process.returncode}, not 0")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("zip", help="tesmira-windows.zip, the runnable folder packed")
    parser.add_argument("holder", help="hold_file.exe")
    parser.add_argument("prefix", help="the Wine prefix to run in (made beforehand)")
    parser.add_argument("--screenshot", help="where to save the window with a file open")
    args = parser.parse_args()
    with DesktopSession(width=1024, height=768,
                        failure_screenshot=os.path.abspath("wine-e2e-failure.png")) as session:
        wine = Wine(session, os.path.abspath(args.prefix))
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
            check_sharing_violation(program, wine, os.path.abspath(args.holder), held)
            quit_program(program)
            check_maximised_start(session, wine, exe)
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
