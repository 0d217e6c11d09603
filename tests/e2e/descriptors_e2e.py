#!/usr/bin/python3
"""End-to-end test of Тесмира in a process that runs out of file descriptors, on a real X server,
or with --wayland natively on Wayland.

The program runs with the descriptor trap preloaded (descriptor_trap.cpp): when the Open command
opens the test's file, the trap first takes every free descriptor, so the open fails with EMFILE.
The error box must then appear, saying "Too many open files.", with no descriptor free; once the
trap gives the descriptors back (SIGUSR1), the next Open of the same file must succeed and the
window show its bytes.

On Wayland every new window buffer is a memory file whose descriptor goes to the compositor, so
the program keeps a reserve of descriptors there and frees it while the error box shows: all but
those few stay taken.

Usage: descriptors_e2e.py PROGRAM TRAP_LIBRARY [--wayland]
"""

import argparse
import os
import resource
import signal
import sys

from desktop_session import DesktopSession
from tesmira_e2e import (FIXTURE, TITLE, Program, answer_open_dialog, dismiss, error_box,
                         expect_page, open_file, quit_program)
from waiting import TestFailure, run, wait_equal, wait_for

# The program's limit of open descriptors, low enough for the trap to take them all at once.
DESCRIPTOR_LIMIT = 1024
# The descriptors that the program holds in reserve on Wayland and frees for the error box.
WAYLAND_RESERVE = 16


def lower_descriptor_limit():
    """Lowers this process's limit of open descriptors, which the program then inherits."""
    _, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    soft = DESCRIPTOR_LIMIT if hard == resource.RLIM_INFINITY else min(DESCRIPTOR_LIMIT, hard)
    resource.setrlimit(resource.RLIMIT_NOFILE, (soft, hard))


def open_descriptors(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def descriptor_limit(pid):
    """The process's limit of open descriptors (the soft one, which the kernel enforces)."""
    with open(f"/proc/{pid}/limits", encoding="ascii") as limits:
        for line in limits:
            if line.startswith("Max open files"):
                return int(line.split()[3])
    raise TestFailure(f"no limit of open files in /proc/{pid}/limits")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("program", help="the tesmira executable to test")
    parser.add_argument("trap", help="the descriptor trap library to preload")
    parser.add_argument("--wayland", action="store_true",
                        help="run the program natively on Wayland (weston)")
    args = parser.parse_args()

    failure = "wayland-descriptors-failure.png" if args.wayland else "descriptors-failure.png"
    with DesktopSession(failure_screenshot=os.path.abspath(failure),
                        wayland=args.wayland) as session:
        folder = os.path.join(session.env["HOME"], "файлы")
        os.mkdir(folder)
        path = os.path.join(folder, "проба.bin")
        with open(path, "wb") as fixture:
            fixture.write(FIXTURE)

        lower_descriptor_limit()
        program = Program(session, [os.path.abspath(args.program)],
                          env={"LD_PRELOAD": os.path.abspath(args.trap),
                               "DESCRIPTOR_TRAP_PATH": path})
        wait_equal(program.caption, TITLE, "the caption at start")
        pid = program.process.pid
        limit = descriptor_limit(pid)

        answer_open_dialog(program, path)
        box = error_box(program, "after an Open with every descriptor taken")
        wait_equal(lambda: program.labels(box), ["Too many open files."], "the error box's text")
        free = limit - open_descriptors(pid)
        if free > (WAYLAND_RESERVE if args.wayland else 0):
            raise TestFailure(f"{open_descriptors(pid)} of {limit} descriptors are open while "
                              f"the error box shows: the trap did not take them all")
        dismiss(program, box)
        wait_equal(program.caption, TITLE, "the caption after the failed Open")

        os.kill(pid, signal.SIGUSR1)
        wait_for(lambda: open_descriptors(pid) < limit // 2,
                 "the trap to give the descriptors back")
        open_file(program, path)
        expect_page(program, 0, "after the descriptors came back")
        quit_program(program)


if __name__ == "__main__":
    sys.exit(run(main))
