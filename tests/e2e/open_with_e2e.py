#!/usr/bin/python3
"""End-to-end test of opening a file from outside the window, on an X server or with --wayland
natively on Wayland.

Installs the build into a throwaway folder with `cmake --install`, as a desktop finds it (the
desktop entry's media types indexed as Debian's package trigger indexes them), and in a private
desktop (desktop_session.py):

- the installed entry is offered for binary data, and `gio launch` starts it with a file as a
  file manager's "Open With" does: the window shows, its caption names the file and the grid its
  first page; "Выход" ends it with code 0;
- the entry's action "Открыть только для чтения" started as a file manager starts it, its Exec
  line read from the installed entry and its %f expanded to the file: the caption names the file
  and ends with " (только чтение)", and both writes are refused with "File access denied.",
  the file left as it was;
- `tesmira NAME` with a name relative to the working directory: the caption names the whole path;
- `tesmira missing.bin`: the error box "File not found." over the shown window, whose caption
  stays "Тесмира" and whose track bar stays greyed;
- `tesmira --version` prints the version, and `tesmira -x` its usage with exit code 2, without a
  display;
- files whose names hold line breaks, tabs, escapes, bidirectional overrides and isolates,
  zero-width and other invisible characters, a code spelt out, markup, or a size of their own,
  and names in Hebrew, Arabic and Chinese: the caption reads as the name and the true size, the
  same in the window's title (on the X server, or as handed to the compositor on Wayland) and in
  its accessible name; the file is left as it was;
- a name that is not UTF-8, beside the file whose name its text would spell: the caption shows
  the byte's code, and a byte typed and written lands in the named file alone;
- a name too long for the title bar: the title shows the true size, the middle of the name left
  out, the accessible name the whole caption;
- `tesmira -- -reverse` and `tesmira -- -style=Fusion` open the files of those names;
- on X11, a real drop from another program of the address file://localhost/.../%FF.bin: the
  file of that name opens.

Usage: open_with_e2e.py BUILD_DIR VERSION [--wayland] [--drag-source DRAG_SOURCE]
"""

import argparse
import configparser
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse

from desktop_session import DesktopSession, end_child, is_running, stat_fields
from tesmira_e2e import (FIXTURE, TITLE, WRITE_BYTE, WRITE_PAGE, Program, check_byte_entry,
                         dismiss, error_box, fixture_file, hex_cells, quit_program)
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


def action_exec(entry, action):
    """The Exec line of the action `action` of the desktop entry at `entry`."""
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(entry, encoding="utf-8")
    return parser[f"Desktop Action {action}"]["Exec"]


def expand_exec(line, path):
    """The arguments that a launcher makes of an Exec line for the one file at `path`, by
    freedesktop.org's rules for desktop entries: split at blanks outside double quotes, where a
    backslash keeps the next character; an argument that is the field code %f or %F becomes the
    path, %u or %U its file: address, %% a %, and the other field codes are left out."""
    arguments, current, quoted, started = [], [], False, False
    characters = iter(line)
    for character in characters:
        if quoted and character == "\\":
            current.append(next(characters))
        elif character == '"':
            quoted, started = not quoted, True
        elif character == " " and not quoted:
            if started:
                arguments.append("".join(current))
            current, started = [], False
        else:
            current.append(character)
            started = True
    if started:
        arguments.append("".join(current))
    codes = {"%f": path, "%F": path, "%u": "file://" + urllib.parse.quote(path),
             "%U": "file://" + urllib.parse.quote(path)}
    expanded = []
    for argument in arguments:
        if argument in codes:
            expanded.append(codes[argument])
        elif not re.fullmatch(r"%[a-zA-Z]", argument):
            expanded.append(argument.replace("%%", "%"))
    return expanded


def check_read_only_action(session, entry, program_path, path):
    """The entry's action "Открыть только для чтения" for the file at `path`, started as a file
    manager starts it: its Exec line from the installed entry, %f expanded, the program found on
    the session's PATH. The caption says the file is open for reading only; the single write and
    the page write are each refused with "File access denied.", and the file stays as it was."""
    argv = expand_exec(action_exec(entry, "read-only"), path)
    if shutil.which(argv[0], path=session.env["PATH"]) != program_path:
        raise TestFailure(f"the action starts {argv!r}, not the installed {program_path}")
    with open(path, "rb") as data:
        before = data.read()
    program = Program(session, argv, log_name="read-only-action.log")
    wait_equal(program.caption, opened_caption(path) + " (только чтение)",
               "the caption of the file opened through the read-only action")
    check_first_row(program)
    for button in (WRITE_BYTE, WRITE_PAGE):
        program.select_cell(1, 6)
        program.type("41")
        wait_equal(lambda: program.labels()[1], "Новое значение байта 41h", "the entered value")
        program.press(program.control(program.atspi.ROLE_PUSH_BUTTON, button))
        box = error_box(program, f"of {button!r} in a file open for reading only")
        wait_equal(lambda box=box: program.labels(box), ["File access denied."],
                   "the error box's text")
        dismiss(program, box)
        with open(path, "rb") as data:
            if data.read() != before:
                raise TestFailure(f"{button!r} changed the file open for reading only")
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


# (name, as the caption shows it): what would not read as itself (a control, an invisible or
# layout-steering character, a code or markup spelt out) is shown as its code point, everything
# else as it is.
HOSTILE_NAMES = [
    ("a\nb.bin", "a<U+000A>b.bin"),
    ("a\tb.bin", "a<U+0009>b.bin"),
    ("a\x1b[31mb.bin", "a<U+001B>[31mb.bin"),
    ("a\u0085b.bin", "a<U+0085>b.bin"),
    ("report\u202enib.exe", "report<U+202E>nib.exe"),
    ("x\u2067.bin", "x<U+2067>.bin"),
    ("a\u2028b.bin", "a<U+2028>b.bin"),
    ("a\u200b.bin", "a<U+200B>.bin"),
    ("a\u2060.bin", "a<U+2060>.bin"),
    ("a\ufeff.bin", "a<U+FEFF>.bin"),
    ("a\u00ad.bin", "a<U+00AD>.bin"),
    ("a\u00a0b.bin", "a<U+00A0>b.bin"),
    ("a<U+000A>b.bin", "a<U+003C>U+000A>b.bin"),
    ("<b>x.bin", "<U+003C>b>x.bin"),
    ("a&lt;b.bin", "a<U+0026>lt;b.bin"),
    ("x.bin размер 999999 байт", "x.bin размер 999999 байт"),
    ("שלום.bin", "שלום.bin"),
    ("مرحبا.bin", "مرحبا.bin"),
    ("文件.bin", "文件.bin"),
]

# A title handed to the compositor, as the protocol log has it: libwayland 1.21 writes the object
# as "xdg_toplevel@20", 1.23 as "xdg_toplevel#20" after the name of the event queue.
SET_TITLE = re.compile(rb'xdg_toplevel[@#]\d+\.set_title\("(.*)"\)$', re.MULTILINE)


def start_named(session, program_path, name, log_name, **kwargs):
    """The program started with the file `name`; on Wayland with the client's side of the
    protocol logged (WAYLAND_DEBUG), where the titles it hands the compositor show."""
    env = {"WAYLAND_DEBUG": "client"} if session.wayland else None
    return Program(session, [program_path, name], env=env, log_name=log_name, **kwargs)


def shown_title(program, log_name):
    """The main window's title as the window system has it: on X11 its name on the X server, on
    Wayland the last title that it handed the compositor."""
    if program.session.wayland:
        with open(os.path.join(program.session.dir, log_name), "rb") as log:
            written = log.read()
        # Whole lines only: the program may be halfway through a line.
        protocol = written[:written.rfind(b"\n") + 1]
        titles = SET_TITLE.findall(protocol)
        call = protocol.find(b".set_title(")
        if not titles and call >= 0:
            start = protocol.rfind(b"\n", 0, call) + 1
            raise TestFailure("the protocol log hands over titles in a form that this test does "
                              f"not read: {protocol[start:call + len(b'.set_title(')]!r}")
        return titles[-1].decode() if titles else None
    names = [program.xdotool("getwindowname", window).rstrip("\n") for window in
             program.xdotool("search", "--onlyvisible", "--pid", program.process.pid, "--name",
                             "").split()]
    return next((name for name in names if name.startswith("Открыт файл ")), None)


def check_named(session, program_path, path, caption, log_name):
    """The program started with the file at `path` (a str or bytes): its accessible name and its
    title read `caption`, and the grid shows the file's first row. Returns the program."""
    program = start_named(session, program_path, path, log_name)
    wait_equal(program.caption, caption, f"the accessible caption of the file {path!r}")
    wait_equal(lambda: shown_title(program, log_name), caption, f"the title of the file {path!r}")
    check_first_row(program)
    return program


def check_hostile_names(session, program_path, folder):
    """Each of HOSTILE_NAMES opened from the command line: the caption, as the title the window
    system has and as the accessibility bus reads it, names the file as shown and its true size,
    and nothing of the file changes."""
    for index, (name, shown) in enumerate(HOSTILE_NAMES):
        path = os.path.join(folder, name)
        with open(path, "wb") as fixture:
            fixture.write(FIXTURE)
        program = check_named(session, program_path, path,
                              opened_caption(os.path.join(folder, shown)), f"name-{index}.log")
        quit_program(program)
        with open(path, "rb") as opened:
            if opened.read() != FIXTURE:
                raise TestFailure(f"the file {name!r} changed")


def check_name_bytes(session, program_path, folder):
    """A name that is not UTF-8 (0xFF), beside the file whose name its text would spell (U+FFFD
    in place of the byte): the caption shows the byte's code; a byte written lands in the named
    file, and the other stays as it was."""
    path = os.fsencode(folder) + b"/\xff.bin"
    spelt = os.path.join(folder, "\ufffd.bin")
    with open(path, "wb") as fixture:
        fixture.write(FIXTURE)
    with open(spelt, "wb") as other:
        other.write(b"the other file")
    program = check_named(session, program_path, path,
                          opened_caption(f"{folder}/<0xFF>.bin"), "name-bytes.log")
    check_byte_entry(program, path)
    quit_program(program)
    with open(spelt, "rb") as other:
        if other.read() != b"the other file":
            raise TestFailure("the byte went into the file whose name the text spells")


def check_long_name(session, program_path, folder):
    """A name that holds a false size and is too long for the title bar: the title keeps the
    true size, with the middle of the name left out for "…"; the accessible name is the whole
    caption."""
    path = os.path.join(folder, "report.bin размер 1024 байт" + "-" * 180)
    with open(path, "wb") as fixture:
        fixture.write(FIXTURE)
    caption = opened_caption(path)
    program = start_named(session, program_path, path, "long-name.log")
    wait_equal(program.caption, caption, "the accessible caption of the long name")

    seen = []

    def shortened():
        title = shown_title(program, "long-name.log")
        seen[:] = [title]
        if not title or title.count("…") != 1:
            return None
        start, end = title.split("…")
        return title if (caption.startswith(start) and caption.endswith(end)
                         and end.endswith(f"- размер {len(FIXTURE)} байт")) else None

    try:
        title = wait_for(shortened, "the title to keep the true size, the name shortened")
    except TestFailure as failure:
        raise TestFailure(f"{failure}: saw {seen[0] if seen else None!r}") from None
    if "1024" in title:
        raise TestFailure(f"the title shows the name's false size: {title!r}")
    quit_program(program)


def check_names_after_dashes(session, program_path, folder):
    """After "--" Qt's own options are file names: each opens the file of that name."""
    for name in ("-reverse", "-style=Fusion"):
        with open(os.path.join(folder, name), "wb") as fixture:
            fixture.write(FIXTURE)
        program = Program(session, [program_path, "--", name], cwd=folder,
                          log_name=f"dashes{name}.log")
        wait_equal(program.caption, opened_caption(os.path.join(folder, name)),
                   f"the caption of the file {name!r} named after --")
        quit_program(program)


def check_drop(session, program_path, drag_source, folder):
    """A real drop on X11: another program drags the address file://localhost/.../%FF.bin onto
    the grid; the file of that very name opens, not the one its text would spell."""
    path = os.fsencode(folder) + b"/\xff.bin"
    with open(path, "wb") as fixture:
        fixture.write(FIXTURE)
    address = "file://localhost" + urllib.parse.quote(path)
    program = Program(session, [program_path], log_name="drop.log")
    wait_equal(program.caption, TITLE, "the caption before the drop")
    # Shown after the program's window, and so above it, in the screen's corner.
    source = session.start_process([drag_source, address], {"QT_QPA_PLATFORM": "xcb"},
                                   "drag-source.log", stdout=subprocess.PIPE)
    window = wait_for(lambda: program.xdotool("search", "--onlyvisible", "--name",
                                              "^drag source$").split(),
                      "the drag source's window")[0]
    extents = program.table().getAccessibleAt(3, 5).queryComponent().getExtents(
        program.atspi.DESKTOP_COORDS)
    target = (extents.x + extents.width // 2, extents.y + extents.height // 2)
    program.xdotool("mousemove", "--sync", "--window", window, 100, 50, "mousedown", "1")
    # The drag moves in steps, as a hand does, so that each window on its way is told.
    for step in range(1, 11):
        program.xdotool("mousemove", "--sync", 100 + (target[0] - 100) * step // 10,
                        50 + (target[1] - 50) * step // 10)
        time.sleep(0.05)
    program.xdotool("mouseup", "1")
    said = source.stdout.readline().decode().strip()
    if said != "dropped":
        raise TestFailure(f"the drag source says {said!r} after the drop")
    wait_equal(program.caption, opened_caption(f"{folder}/<0xFF>.bin"),
               "the caption of the dropped file")
    check_first_row(program)
    # Only now: the dragging program hands the list over after its drag has ended, and its
    # window lies over the menu bar.
    end_child(source)
    quit_program(program)


def check_without_display(program_path, version):
    """--version, and an unknown option, answered with no display to connect to."""
    usage = ("usage: tesmira [-h | --help] [-v | --version] [-r | --read-only] "
             "[--offset=ADDRESS] [[--] FILE]")
    for argument, expected in (("--version", (0, f"tesmira {version}\n", "")),
                               ("-x", (2, "", f"tesmira: unknown option 'x'; {usage}\n"))):
        said = subprocess.run([program_path, argument], capture_output=True, text=True,
                              check=False, env={"PATH": os.environ.get("PATH", "/usr/bin:/bin")})
        if (said.returncode, said.stdout, said.stderr) != expected:
            raise TestFailure(f"tesmira {argument} without a display: code {said.returncode}, "
                              f"{said.stdout!r}, {said.stderr!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("build", help="the build folder to install")
    parser.add_argument("version", help="the project's version")
    parser.add_argument("--wayland", action="store_true",
                        help="run the program natively on Wayland (weston)")
    parser.add_argument("--drag-source", help="drag_source, the program that drags an address")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="tesmira-open-with-") as root:
        prefix = os.path.join(root, "usr")
        subprocess.run(["cmake", "--install", args.build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        applications = os.path.join(prefix, "share", "applications")
        subprocess.run(["update-desktop-database", applications], check=True)
        entry = os.path.join(applications, "tesmira.desktop")
        program_path = os.path.join(prefix, "bin", "tesmira")
        check_without_display(program_path, args.version)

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
            check_read_only_action(session, entry, program_path, path)
            check_relative_name(session, program_path, folder, os.path.basename(path))
            check_missing_file(session, program_path, folder)
            check_long_name(session, program_path, folder)
            check_names_after_dashes(session, program_path, folder)
            # A folder of a short name, so that each caption fits the title bar whole.
            with tempfile.TemporaryDirectory(prefix="n", dir="/tmp") as short:
                check_hostile_names(session, program_path, short)
                check_name_bytes(session, program_path, short)
                if args.drag_source and not args.wayland:
                    check_drop(session, program_path, os.path.abspath(args.drag_source), short)


if __name__ == "__main__":
    sys.exit(run(main))
