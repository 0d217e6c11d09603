#!/usr/bin/python3
"""The program in a Wayland session on a machine without Qt's Wayland platform plugin (Debian's
qt6-wayland), as a user of such a desktop meets it:

- with an X server beside the compositor (XWayland), it starts on the X server, and nothing it
  prints mentions Wayland;
- without any X server, it says in one line what to install and ends with code 1, instead of
  Qt's abort "no Qt platform plugin could be initialized".

The plugin is hidden in a mount namespace of the test's own (`unshare`): the platforms folder of
the installed Qt is covered by a copy of itself without the Wayland plugins, so the program runs
on the real Qt as a machine without the package has it. Where namespaces are refused (not root,
a container without the right), the test reports itself skipped.

Usage: without_wayland_plugin.py PROGRAM QTPATHS (Qt's qtpaths, which names the plugins folder)
"""

import atexit
import os
import shutil
import subprocess
import sys
import tempfile

from desktop_session import DesktopSession
from tesmira_e2e import TITLE
from waiting import LIMIT, TestFailure, run, wait_for

SKIPPED = 77
INSIDE = "--inside-namespace"
# The program's own words for the session it cannot serve.
HINT = "Install it (Debian's package qt6-wayland)"
# A compositor socket that does not exist: the program must not need it to decide.
ABSENT_COMPOSITOR = "wayland-tesmira-absent"


def hide_wayland_plugin(platforms):
    """Covers `platforms` with a copy of it that lacks the Wayland plugins (in this namespace)."""
    copy = tempfile.mkdtemp(prefix="tesmira-platforms-")
    for name in os.listdir(platforms):
        if not name.startswith("libqwayland"):
            shutil.copy2(os.path.join(platforms, name), copy)
    subprocess.run(["mount", "--bind", copy, platforms], check=True)
    atexit.register(lambda: (subprocess.run(["umount", platforms], check=False),
                             shutil.rmtree(copy, ignore_errors=True)))
    left = [name for name in os.listdir(platforms) if name.startswith("libqwayland")]
    if left:
        raise TestFailure(f"the Wayland plugins are still visible: {left}")


def check_without_x_server(program):
    runtime = tempfile.mkdtemp(prefix="tesmira-runtime-")
    atexit.register(shutil.rmtree, runtime, ignore_errors=True)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": runtime,
           "XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": ABSENT_COMPOSITOR, "LANG": "C.UTF-8"}
    try:
        ended = subprocess.run([program], env=env, capture_output=True, timeout=LIMIT,
                               check=False)
    except subprocess.TimeoutExpired:
        raise TestFailure(f"without an X server the program did not end within "
                          f"{LIMIT:.0f} s") from None
    said = ended.stderr.decode(errors="replace")
    if ended.returncode != 1:
        raise TestFailure(f"without an X server the program ended with code "
                          f"{ended.returncode}, not 1; it said: {said!r}")
    lines = said.strip().splitlines()
    if len(lines) != 1 or HINT not in lines[0]:
        raise TestFailure(f"without an X server the program should say in one line what to "
                          f"install; it said: {said!r}")


def check_with_x_server(program):
    with DesktopSession() as session:
        process = session.start_process([program], {"WAYLAND_DISPLAY": ABSENT_COMPOSITOR})

        def shown():
            if process.poll() is not None:
                raise TestFailure(f"the program ended with code {process.returncode}: "
                                  f"{session.log('program.log')!r}")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                    str(process.pid), "--name", f"^{TITLE}$"],
                                   env=session.env, capture_output=True, check=False)
            return found.stdout.strip()

        wait_for(shown, "the window on the X server")
        said = session.log("program.log")
        if "wayland" in said.lower():
            raise TestFailure(f"the program spoke of Wayland on its way to X: {said!r}")


def in_own_namespace():
    """Runs this script again in a mount namespace of its own; returns its exit code."""
    try:
        allowed = subprocess.run(["unshare", "--mount", "true"], capture_output=True,
                                 check=False).returncode == 0
    except FileNotFoundError:
        allowed = False
    if not allowed:
        print("SKIPPED: this machine refuses a mount namespace (unshare), which the test needs "
              "to hide the Wayland plugin")
        return SKIPPED
    return subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable,
                           *sys.argv, INSIDE], check=False).returncode


def main():
    program, qtpaths = os.path.abspath(sys.argv[1]), sys.argv[2]
    plugins = subprocess.run([qtpaths, "--plugin-dir"], capture_output=True, text=True,
                             check=True).stdout.strip()
    try:
        hide_wayland_plugin(os.path.join(plugins, "platforms"))
    except subprocess.CalledProcessError:
        print("SKIPPED: this machine refuses the mount that hides the Wayland plugin")
        return SKIPPED
    check_without_x_server(program)
    check_with_x_server(program)
    return 0


if __name__ == "__main__":
    sys.exit(run(main) if sys.argv[3:] == [INSIDE] else in_own_namespace())
