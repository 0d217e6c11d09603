"""Orca, the screen reader, listening to a desktop session (desktop_session.py) as a blind user
would: Debian's orca speaking through speech-dispatcher and eSpeak NG into a null sound device.
What Orca says is read from its debug log, the lines "SPEECH OUTPUT: '...'".

Orca writes its debug log through Python's buffered files, which hold lines back until a block is
full; given a terminal it writes each line at once, so it gets a pseudo-terminal as its standard
output and names that as its debug file.
"""

import os
import re
import sys
import tempfile
import threading
import time
import tty

from waiting import LIMIT, TestFailure, wait_for

SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)?\s*\{")
# A line of Orca's debug log, which begins with the time; the rest is what Orca prints itself.
DEBUG_LINE = re.compile(r"\d\d:\d\d:\d\d\.\d+ - ")
# The preferences folder that an Orca of this test is given, in its session's folder.
SESSION_PREFS = f"--user-prefs {tempfile.gettempdir()}/tesmira-e2e-"
# How long another run of this test may keep its Orca: the whole of that run, on a busy machine.
OTHER_RUN_LIMIT = 5 * LIMIT
# How other_orcas shows an Orca that is ending.
ENDING = "ending"
# How often Orca is started when another run's Orca keeps it from starting.
STARTS = 3
# Orca is busy with an event as long as it keeps writing its log.
QUIET = 0.4

SPEECHD_CONF = """\
AudioOutputMethod "alsa"
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
"""


# Orca's own words for a role that changed between its versions: Orca 43's, then Orca 48's.
ROLE_WORDS = ((" push button", " button"),)


def plain(utterance):
    """An utterance without the full stop that some Orca versions end it with, with Orca's role
    words as Orca 48 says them."""
    text = utterance.strip().rstrip(".").rstrip()
    for older, newer in ROLE_WORDS:
        text = text.replace(older, newer)
    return text


def says(utterance, text):
    """Whether `utterance` says `text`: the same words, or the same words followed by what newer
    Orca versions add of their own after a space (Orca 48 says "slider 0 0 percent." where 43
    says "slider 0.", and names a table after its size)."""
    heard, expected = plain(utterance), plain(text)
    return heard == expected or heard.startswith(expected + " ")


def other_orcas():
    """The Orcas this user runs already, as "pid (command line)": Orca starts only once per user,
    whatever desktop session the other one serves, and ends at once, with code 1, beside one.
    One that is ending, whose command line is gone already, or whose parent has yet to reap it,
    counts until it is gone, as it does for Orca; it shows as "pid (ending)"."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/comm", encoding="utf-8", errors="replace") as comm:
                name = comm.read().strip()
            if name != "orca" or os.stat(f"/proc/{entry}").st_uid != os.getuid():
                continue
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                words = cmdline.read().decode(errors="replace").replace("\0", " ").split()
        except OSError:
            continue
        found.append(f"{entry} ({' '.join(words) or ENDING})")
    return found


def other_runs_only(orcas):
    """Whether `orcas` (of other_orcas) are there and all of other runs of this test, or ending."""
    return bool(orcas) and all(SESSION_PREFS in orca or orca.endswith(f"({ENDING})")
                               for orca in orcas)


def check_no_other_orca():
    """Makes sure that this user runs no other Orca, which would keep this one from starting.
    Another run of this test (its Orca's preferences in a session folder of the tests') ends its
    Orca within its own run: that one is named in one line and waited for. Any other Orca, such as
    the user's own screen reader, fails the test at once, in one line naming it."""
    running = other_orcas()
    if other_runs_only(running):
        print(f"waiting for another run's Orca to end, pid {', '.join(running)}",
              file=sys.stderr)
        wait_for(lambda: not other_runs_only(other_orcas()), "the other run's Orca to end",
                 OTHER_RUN_LIMIT)
        running = other_orcas()
    if running:
        raise TestFailure("Orca cannot start: this user runs another Orca, pid "
                          f"{', '.join(running)}")


class OrcaStartedBeside(TestFailure):
    """This test's Orca ended at its start beside the Orca of another run of this test."""


class Orca:
    """Starts speech-dispatcher and Orca in `session`; both end with the session."""

    def __init__(self, session):
        self.session = session
        self._lines = []
        self._lock = threading.Lock()
        self._last_write = time.monotonic()
        home = session.env["HOME"]
        # No sound card here: eSpeak NG speaks into ALSA's null device.
        with open(os.path.join(home, ".asoundrc"), "w", encoding="ascii") as asound:
            asound.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        config = os.path.join(session.env["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "speechd.conf"), "w", encoding="ascii") as conf:
            conf.write(SPEECHD_CONF)
        # Started here rather than by Orca, so that the session ends it by its pid.
        self._speechd = session.start_process(
            ["speech-dispatcher", "--run-single", "--timeout", "0"],
            log_name="speech-dispatcher.log")
        socket = os.path.join(session.env["XDG_RUNTIME_DIR"], "speech-dispatcher",
                              "speechd.sock")
        wait_for(lambda: os.path.exists(socket), "speech-dispatcher's socket")

        prefs = os.path.join(session.dir, "orca-prefs")
        os.mkdir(prefs)
        # Another run of this test may start its Orca between the check and this one's start, and
        # this one then ends at once: it starts again once that run's Orca has ended.
        for start in range(1, STARTS + 1):
            check_no_other_orca()
            self._launch(prefs)
            try:
                wait_for(self._started, "Orca to start speaking")
                return
            except OrcaStartedBeside as failure:
                if start == STARTS:
                    raise
                print(f"{failure}; starting Orca again", file=sys.stderr)
            except TestFailure as failure:
                if self.process.poll() is not None:
                    raise
                tail = "\n".join(self.log()[-40:]) or "(nothing)"
                raise TestFailure(f"{failure}; Orca is still running; the end of its debug "
                                  f"log:\n{tail}") from None

    def _launch(self, prefs):
        """Starts Orca, its debug log read from a pseudo-terminal into the lines of the log."""
        master, slave = os.openpty()
        tty.setraw(slave)
        try:
            # GSETTINGS_BACKEND=memory keeps GTK's settings service (dconf) from starting.
            self.process = session_process = self.session.start_process(
                ["orca", "--user-prefs", prefs, "--debug-file", "/dev/stdout"],
                {"GSETTINGS_BACKEND": "memory"}, log_name="orca-stderr.log", stdout=slave)
        finally:
            os.close(slave)
        with self._lock:
            self._lines = []
        threading.Thread(target=self._read, args=(master, session_process), daemon=True).start()

    def _started(self):
        """Whether Orca has started speaking; fails at once, in one line, when it has ended."""
        if "Screen reader on." in self.said():
            return True
        if self.process.poll() is not None:
            # What it printed itself, apart from its debug log's timed lines, says why; another
            # Orca of this user is the usual reason.
            printed = [line.strip() for line in self.log()
                       if line.strip() and not DEBUG_LINE.match(line)]
            reason = " ".join(printed) or "it printed nothing"
            running = other_orcas()
            beside = f" (this user runs another Orca, pid {', '.join(running)})" if running else ""
            ended = OrcaStartedBeside if other_runs_only(running) else TestFailure
            raise ended(f"Orca ended at its start with code {self.process.returncode}: "
                        f"{reason}{beside}")
        return False

    def close(self):
        """Ends Orca, then speech-dispatcher and the speech module it started."""
        self.session.end_children_of(self.process)
        self.session.end_children_of(self._speechd)

    def _read(self, master, process):
        """Reads the debug log of `process` from `master` until it ends; the lines of a start
        given up on are dropped."""
        pending = b""
        while True:
            try:
                data = os.read(master, 65536)
            except OSError:
                break
            if not data:
                break
            pending += data
            *complete, pending = pending.split(b"\n")
            with self._lock:
                if process is not self.process:
                    break
                self._lines += [line.decode("utf-8", "replace") for line in complete]
                self._last_write = time.monotonic()
        os.close(master)

    def log(self):
        """Orca's whole debug log so far, one line an entry."""
        with self._lock:
            return list(self._lines)

    def mark(self):
        """A place in the log: what is said after it is what follows."""
        with self._lock:
            return len(self._lines)

    def said(self, start=0, end=None):
        """The utterances logged between two marks, in order."""
        utterances = []
        for line in self.log()[start:end]:
            match = SPEECH.search(line)
            if match:
                utterances.append(match.group(1).strip())
        return utterances

    def wait_said(self, text, start, what, limit=LIMIT):
        """Waits until `text` is said, alone, after the mark `start` (see `says`)."""
        try:
            wait_for(lambda: any(says(utterance, text) for utterance in self.said(start)), what,
                     limit)
        except TestFailure as failure:
            raise TestFailure(f"{failure}: Orca said {self.said(start)}") from None

    def wait_quiet(self, limit=LIMIT):
        """Waits until Orca has written nothing for a moment: it has dealt with every event."""
        wait_for(lambda: time.monotonic() - self._last_write >= QUIET, "Orca to fall silent",
                 limit)

    def transcript(self, start=0, end=None):
        return "\n".join(self.said(start, end))
