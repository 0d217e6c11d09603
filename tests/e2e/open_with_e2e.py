#!/usr/bin/python3
"""End-to-end test of opening a file from outside the window, on an X server or with --wayland
natively on Wayland.

Installs the build into a throwaway folder with `cmake --install`, as a desktop finds it (the
desktop entry's media types indexed as Debian's package trigger indexes them), and in a private
desktop (desktop_session.py):

- the installed entry is offered for binary data, and `gio launch` starts it with a file as a
  file manager's "Open With" does: the window shows, its caption names the file and the grid its
  first page; "Выход" ends it with code 0;
- `tesmira NAME` with a name relative to the working directory: the caption names the whole path;
- `tesmira missing.bin`: the error box "File not found." over the shown window, whose caption
  stays "Тесмира" and whose track bar stays greyed;
- `tesmira --version` prints the version without a window;
- files whose names hold line breaks, tabs, escapes, bidirectional overrides and isolates, or a
  size of their own, and names in Hebrew, Arabic and Chinese: the caption reads as the name and
  the true size, the same in the window's title on the X server and in its accessible name; the
  file is left as it was.

Usage: open_with_e2e.py BUILD_DIR VERSION [--wayland]
"""

import argparse
import ctypes
import os
import signal
import subprocess
import sys
import tempfile
import time

from desktop_session import DesktopSession, is_running, stat_fields
from tesmira_e2e import (FIXTURE, TITLE, Program, dismiss, error_box, fixture_file, hex_cells,
                         quit_program)
from waiting import TestFailure, run, wait_equal, wait_for

PR_SET_CHILD_SUBREAPER = 36


class AdoptedProcess:
    """A program that another process started and left behind, which became this process's
    child (this process being a child subreaper): the calls of Popen that the tests make."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        if self.returncode is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def wait(self, timeout=None):
        deadline = None if timeout is None else time.monotonic() + timeout
        while self.poll() is None:
            if deadline is not None and time.monotonic() >= deadline:
                raise subprocess.TimeoutExpired(f"process {self.pid}", timeout)
            time.sleep(0.02)
        return self.returncode

    def terminate(self):
        os.kill(self.pid, signal.SIGTERM)

    def kill(self):
        os.kill(self.pid, signal.SIGKILL)


def adopted_program(program):
    """The running child of this process that runs `program` (an executable's path)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        fields = stat_fields(f"/proc/{entry}/stat")
        try:
            executable = os.readlink(f"/proc/{entry}/exe")
        except OSError:
            continue
        if (fields and fields[1] == str(os.getpid()) and executable == program
                and is_running(int(entry))):
            return AdoptedProcess(int(entry))
    return None


def opened_caption(path, size=len(FIXTURE)):
    return f"Открыт файл {path} размер {size} байт"


def check_first_row(program):
    wait_equal(lambda: program.grid_row(1),
               ["000000h"] + hex_cells(FIXTURE[:16]) + [FIXTURE[:16].decode("cp1251")],
               "the grid's first row of the opened file")


def check_offered(session, entry):
    """The desktop offers the entry for binary data, of which every file type descends."""
    mime = subprocess.run(["gio", "mime", "application/octet-stream"], env=session.env,
                          capture_output=True, text=True, check=True).stdout
    if os.path.basename(entry) not in mime.split():
        raise TestFailure(f"gio offers no {os.path.basename(entry)} for binary data:\n{mime}")


def check_open_with(session, entry, program_path, path):
    """The entry started as a file manager starts it for the file at `path`."""
    launcher = session.start_program(["gio", "launch", entry, path], "gio.log")
    if launcher.wait(30) != 0:
        raise TestFailure(f"gio launch ended with code {launcher.returncode}: "
                          f"{session.log('gio.log')}")
    # gio has ended; the program it started is this process's child now.
    process = wait_for(lambda: adopted_program(program_path),
                       f"{program_path} started by gio launch")
    session.adopt(process)
    program = Program(session, [program_path], process=process)
    wait_equal(program.caption, opened_caption(path), "the caption after Open With")
    check_first_row(program)
    quit_program(program)


def check_relative_name(session, program_path, folder, name):
    program = Program(session, [program_path, name], cwd=folder, log_name="relative.log")
    wait_equal(program.caption, opened_caption(os.path.join(folder, name)),
               "the caption naming the whole path of a relative name")
    check_first_row(program)
    quit_program(program)


def check_missing_file(session, program_path, folder):
    program = Program(session, [program_path, "missing.bin"], cwd=folder, log_name="missing.log")
    box = error_box(program, "of a missing file named on the command line")
    wait_equal(lambda: program.labels(box), ["File not found."], "the error box's text")
    if program.caption() != TITLE:
        raise TestFailure(f"the caption behind the error box is {program.caption()!r}")
    dismiss(program, box)
    wait_equal(program.caption, TITLE, "the caption after the failed open")
    if program.has_state(program.slider(), program.atspi.STATE_ENABLED):
        raise TestFailure("the track bar is enabled after the failed open")
    if any(program.grid_row(1)):
        raise TestFailure(f"row 1 is not empty after the failed open: {program.grid_row(1)}")
    quit_program(program)


# (name, as the caption shows it): what could break the caption's line or reorder it is shown as
# its code point, everything else as it is.
HOSTILE_NAMES = [
    ("a\nb.bin", "a<U+000A>b.bin"),
    ("a\tb.bin", "a<U+0009>b.bin"),
    ("a\x1b[31mb.bin", "a<U+001B>[31mb.bin"),
    ("a\u0085b.bin", "a<U+0085>b.bin"),
    ("report\u202enib.exe", "report<U+202E>nib.exe"),
    ("x\u2067.bin", "x<U+2067>.bin"),
    ("a\u2028b.bin", "a<U+2028>b.bin"),
    ("x.bin размер 999999 байт", "x.bin размер 999999 байт"),
    ("שלום.bin", "שלום.bin"),
    ("مرحبا.bin", "مرحبا.bin"),
    ("文件.bin", "文件.bin"),
]


def check_hostile_names(session, program_path, folder):
    """Each of HOSTILE_NAMES opened from the command line: the caption as the X server has it
    (on X11) and as the accessibility bus reads it names the file as shown and its true size,
    and nothing of the file changes."""
    for index, (name, shown) in enumerate(HOSTILE_NAMES):
        path = os.path.join(folder, name)
        with open(path, "wb") as fixture:
            fixture.write(FIXTURE)
        program = Program(session, [program_path, path], log_name=f"name-{index}.log")
        caption = opened_caption(os.path.join(folder, shown))
        wait_equal(program.caption, caption, f"the accessible caption of the file {name!r}")
        if not session.wayland:
            wait_for(lambda caption=caption: program.window_id(caption),
                     f"the X server's title of the window to be {caption!r}")
        check_first_row(program)
        quit_program(program)
        with open(path, "rb") as opened:
            if opened.read() != FIXTURE:
                raise TestFailure(f"the file {name!r} changed")


def check_version(program_path, version):
    said = subprocess.run([program_path, "--version"], capture_output=True, text=True,
                          check=False, env={"PATH": os.environ.get("PATH", "/usr/bin:/bin")})
    if (said.returncode, said.stdout, said.stderr) != (0, f"tesmira {version}\n", ""):
        raise TestFailure(f"tesmira --version without a display: code {said.returncode}, "
                          f"{said.stdout!r}, {said.stderr!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("build", help="the build folder to install")
    parser.add_argument("version", help="the project's version")
    parser.add_argument("--wayland", action="store_true",
                        help="run the program natively on Wayland (weston)")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="tesmira-open-with-") as root:
        prefix = os.path.join(root, "usr")
        subprocess.run(["cmake", "--install", args.build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        applications = os.path.join(prefix, "share", "applications")
        subprocess.run(["update-desktop-database", applications], check=True)
        entry = os.path.join(applications, "tesmira.desktop")
        program_path = os.path.join(prefix, "bin", "tesmira")
        check_version(program_path, args.version)

        # The program that gio launches becomes this process's child once gio has ended.
        if ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
            raise TestFailure(f"prctl(PR_SET_CHILD_SUBREAPER): errno {ctypes.get_errno()}")
        failure = "wayland-open-with-failure.png" if args.wayland else "open-with-failure.png"
        with DesktopSession(failure_screenshot=os.path.abspath(failure),
                            wayland=args.wayland) as session:
            session.env["PATH"] = os.path.join(prefix, "bin") + os.pathsep + session.env["PATH"]
            session.env["XDG_DATA_DIRS"] = os.path.join(prefix, "share") + ":/usr/share"
            path = fixture_file(session)
            folder = os.path.dirname(path)

            check_offered(session, entry)
            check_open_with(session, entry, program_path, path)
            check_relative_name(session, program_path, folder, os.path.basename(path))
            check_missing_file(session, program_path, folder)
            check_hostile_names(session, program_path, folder)


if __name__ == "__main__":
    sys.exit(run(main))
