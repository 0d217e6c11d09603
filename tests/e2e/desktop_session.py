"""A private desktop for the end-to-end tests: an X server (Xvfb) with a Russian keyboard group,
its own D-Bus session bus and the accessibility (AT-SPI) bus, and the program under test; with
`wayland`, a Wayland compositor (weston) too, nested in the X server as one window of it, where
the program then runs natively on Wayland.

Weston runs on its X11 backend rather than headless so that it has a seat (a keyboard and a
pointer): Qt 6.4's Wayland plugin crashes in any program whose text field draws its cursor on a
compositor without one. The keys that xdotool sends to weston's window reach the Wayland window
that weston made active, as a user's keys do.

Every process that the session starts is ended by its own pid when the session closes, and the
session then checks that no process carrying its private runtime folder is left.
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from gi.repository import Gio, GLib

from waiting import LIMIT, TestFailure, wait_for

# How much of each log a failure shows.
LOG_LINES = 100


def read_line(stream, what, limit=LIMIT):
    """The first line that a starting process prints on `stream` (a file descriptor)."""
    deadline = time.monotonic() + limit
    data = b""
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            raise TestFailure(f"{what} printed nothing within {limit:.0f} s")
        chunk = os.read(stream, 4096)
        if not chunk:
            raise TestFailure(f"{what} ended before it printed its address")
        data += chunk
    return data.split(b"\n", 1)[0].decode()


def stat_fields(path):
    """The fields of a process's or thread's stat file (/proc/PID/stat, /proc/PID/task/TID/stat)
    after its name: the state letter first, then the parent's pid; None when it is gone."""
    try:
        with open(path, encoding="ascii", errors="replace") as stat:
            return stat.read().rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return None


def process_state(pid):
    """The state letter of a process ("Z" for a zombie), or None when it is gone."""
    fields = stat_fields(f"/proc/{pid}/stat")
    return fields[0] if fields else None


def is_running(pid):
    return process_state(pid) not in (None, "Z", "X")


def end_child(process, limit=5.0):
    """Ends a child process by its pid, unless it has ended and been reaped (when its pid may
    belong to another process by now): SIGTERM, then SIGKILL after `limit` seconds."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(limit)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def end_process(pid, limit=5.0):
    """Ends a process that is not our child by its pid: SIGTERM, then SIGKILL after `limit`
    seconds; its parent reaps it."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if not is_running(pid):
                return
            time.sleep(0.02)


class DesktopSession:
    """Use as a context manager; `start_program` runs the program inside the session."""

    def __init__(self, width=1280, height=1024, failure_screenshot=None, wayland=False):
        self.width = width
        self.height = height
        self.failure_screenshot = failure_screenshot
        self.wayland = wayland
        self.compositor_window = None  # weston's X window, on Wayland
        self.dir = None
        self.env = None
        self._servers = []  # X server and buses, in the order they started
        self._programs = []  # programs started inside the session

    def __enter__(self):
        if self.failure_screenshot and os.path.exists(self.failure_screenshot):
            os.remove(self.failure_screenshot)
        self.dir = tempfile.mkdtemp(prefix="tesmira-e2e-")
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, exc_type, exc, traceback):
        if exc_type is not None:
            if self.failure_screenshot and "DISPLAY" in (self.env or {}):
                subprocess.run(["import", "-window", "root", self.failure_screenshot],
                               env=self.env, check=False)
                print(f"the screen at the failure: {self.failure_screenshot}", file=sys.stderr)
            # The programs' own logs (each start names its own) and then the servers'.
            servers = ["at-spi.log", "dbus.log", "xvfb.log", "weston.log"]
            programs = sorted(name for name in os.listdir(self.dir)
                              if name.endswith(".log") and name not in servers)
            for name in programs + servers:
                if os.path.isfile(os.path.join(self.dir, name)) and self.log(name).strip():
                    print(self._log_end(name), file=sys.stderr)
            try:
                self.close()
            except TestFailure as failure:
                # The failure that ended the test is the one to report.
                print(f"also: {failure}", file=sys.stderr)
        else:
            self.close()

    def _spawn(self, argv, log, **kwargs):
        """Starts one of the session's servers, its messages going to the log file `log`."""
        with open(os.path.join(self.dir, log), "wb") as messages:
            kwargs.setdefault("stdout", messages)
            process = subprocess.Popen(argv, env=self.env, stderr=messages, **kwargs)
        self._servers.append(process)
        return process

    def _start(self):
        runtime = os.path.join(self.dir, "runtime")
        home = os.path.join(self.dir, "home")
        os.mkdir(runtime, 0o700)
        os.mkdir(home, 0o700)
        # A private home keeps the file dialog's remembered folders and every cache out of the
        # user's own, and keeps one run from seeing another's.
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "LANG": "C.UTF-8",
        }

        read_end, write_end = os.pipe()
        try:
            self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                         f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-noreset"],
                        "xvfb.log", pass_fds=(write_end,))
            os.close(write_end)
            write_end = -1
            # Xvfb writes its display number once it takes connections.
            self.env["DISPLAY"] = ":" + read_line(read_end, "Xvfb").strip()
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)

        # A real Cyrillic group, so that xdotool types Cyrillic characters as key presses.
        subprocess.run(["setxkbmap", "-layout", "us,ru"], env=self.env, check=True)

        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          "dbus.log", stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus.stdout.fileno(), "dbus-daemon")

        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], "at-spi.log")
        wait_for(lambda: self._bus_call(self.env["DBUS_SESSION_BUS_ADDRESS"],
                                        "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                        "GetAddress", None),
                 "the accessibility bus to start")
        subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                        "string:IsEnabled", "variant:boolean:true"], env=self.env, check=True)

        if self.wayland:
            self._start_compositor()

        # The accessibility library in this process reads the buses from its environment.
        os.environ.update(self.env)

    def _start_compositor(self):
        """Starts weston as a window of the X server, filling it, and waits for its socket."""
        name = "tesmira-e2e"
        # No on-screen keyboard (weston's input method), which would cover the window whenever
        # a text field takes the focus. No key repeat: a key held down until the program has
        # answered it (see Program.choose_menu_item) stays one press however long that takes.
        config = os.path.join(self.dir, "weston.ini")
        with open(config, "w", encoding="ascii") as settings:
            settings.write("[core]\nidle-time=0\n[input-method]\npath=\n"
                           "[keyboard]\nrepeat-rate=0\n")
        self._spawn(["weston", "--backend=x11-backend.so", f"--socket={name}",
                     f"--config={config}", f"--width={self.width}", f"--height={self.height}"],
                    "weston.log")
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], name)
        wait_for(lambda: os.path.exists(socket), "weston to take connections")

        def compositor_window():
            found = subprocess.run(["xdotool", "search", "--class", "^weston"],
                                   env=self.env, capture_output=True, text=True).stdout.split()
            return found[0] if found else None

        self.compositor_window = wait_for(compositor_window, "weston's window")
        # The keys go to weston from now on (the first key after weston's window takes the X
        # focus would be lost otherwise), and the pointer rests in its corner.
        subprocess.run(["xdotool", "windowfocus", "--sync", self.compositor_window,
                        "mousemove", str(self.width - 1), str(self.height - 1)],
                       env=self.env, check=True)
        self.env["WAYLAND_DISPLAY"] = name

    @staticmethod
    def _bus_call(address, name, path, interface, method, args):
        """One D-Bus call on the bus at `address`; its first result, or None when it fails."""
        try:
            connection = Gio.DBusConnection.new_for_address_sync(
                address,
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
            try:
                reply = connection.call_sync(name, path, interface, method, args, None,
                                             Gio.DBusCallFlags.NO_AUTO_START, int(LIMIT * 1000),
                                             None)
                return reply.unpack()[0]
            finally:
                connection.close_sync(None)
        except GLib.Error:
            return None

    def _accessibility_bus_pids(self):
        """The bus daemon behind the accessibility bus and the registry it started."""
        address = self._bus_call(self.env["DBUS_SESSION_BUS_ADDRESS"], "org.a11y.Bus",
                                 "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None)
        if not address:
            return []
        pids = []
        for name in ("org.a11y.atspi.Registry", "org.freedesktop.DBus"):
            pid = self._bus_call(address, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                 GLib.Variant("(s)", (name,)))
            if pid:
                pids.append(pid)
        return pids

    def start_program(self, argv, log_name="program.log", env=None, **kwargs):
        """Starts the program with Qt's X11 platform (in a Wayland session Qt's Wayland
        platform, with no X display to fall back on) and accessibility on, and the variables of
        `env` (a locale, say) over the session's; returns its Popen."""
        platform = {"QT_QPA_PLATFORM": "wayland", "DISPLAY": None} if self.wayland \
            else {"QT_QPA_PLATFORM": "xcb"}
        return self.start_process(argv, dict(platform, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                             **(env or {})), log_name, **kwargs)

    def start_process(self, argv, extra_env=None, log_name="program.log", **kwargs):
        """Starts a program in the session with `extra_env` added to the session's environment
        (a variable given as None is left out), in the session's home folder unless `cwd` says
        otherwise; it is ended with the session. Returns its Popen."""
        env = {name: value for name, value in dict(self.env, **(extra_env or {})).items()
               if value is not None}
        with open(os.path.join(self.dir, log_name), "wb") as log:
            kwargs.setdefault("stdout", log)
            kwargs.setdefault("cwd", self.env["HOME"])
            program = subprocess.Popen(argv, env=env, stderr=log, **kwargs)
        self._programs.append(program)
        return program

    def adopt(self, process):
        """Ends `process` with the session too: a program that another one started."""
        self._programs.append(process)

    def log(self, name):
        """The text of one of the session's logs, for a failure message."""
        try:
            with open(os.path.join(self.dir, name), encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def _log_end(self, name, lines=LOG_LINES):
        """The end of one of the session's logs, headed by its name, for a failure: a server's log
        can run to megabytes, which would bury the failure's own message."""
        text = self.log(name).splitlines()
        if len(text) <= lines:
            return f"--- {name}\n" + "\n".join(text)
        return f"--- {name}, its last {lines} of {len(text)} lines\n" + "\n".join(text[-lines:])

    def end_children_of(self, process, limit=5.0):
        """Ends `process` (a Popen of the session) and then the children it started, each by its
        pid: a server such as speech-dispatcher may leave its helpers behind for a moment."""
        children = []
        try:
            with open(f"/proc/{process.pid}/task/{process.pid}/children", encoding="ascii") as f:
                children = [int(pid) for pid in f.read().split()]
        except OSError:
            pass
        end_child(process, limit)
        for pid in children:
            end_process(pid, limit)

    def _left_behind(self):
        """Processes, other than this one, whose environment names the session's runtime folder."""
        marker = ("XDG_RUNTIME_DIR=" + self.env["XDG_RUNTIME_DIR"]).encode() + b"\0"
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if marker in environ.read() and is_running(int(entry)):
                        found.append(int(entry))
            except OSError:
                pass
        return found

    def close(self):
        """Ends the program, the registry, the buses and the X server, each by its own pid."""
        for process in self._programs:
            end_child(process)
        if self.env and "DBUS_SESSION_BUS_ADDRESS" in self.env:
            # The registry and the accessibility bus daemon are not our children.
            for pid in self._accessibility_bus_pids():
                end_process(pid)
        for process in reversed(self._servers):
            end_child(process)
            if process.stdout:
                process.stdout.close()
        self._programs, self._servers = [], []
        left = self._left_behind() if self.env else []
        if left:
            # A client of a server just ended (weston's shell) may still be on its way out.
            try:
                wait_for(lambda: not self._left_behind(), "the session's processes to end")
                left = []
            except TestFailure:
                left = self._left_behind()
        for pid in left:
            end_process(pid)
        if self.dir:
            shutil.rmtree(self.dir, ignore_errors=True)
            self.dir = None
        if left:
            raise TestFailure(f"processes left running by the session, now ended: {left}")
