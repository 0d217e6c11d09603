"""Waiting for a state that the program should reach, with a limit and a clear failure message,
and the verdict of a test script.

Every wait of the desktop tests is for an outcome: the state that a step brings about, polled
until it holds. How long that takes depends on the machine and on what else runs on it, so the
limit is no measure of the program's speed: it only ends a test whose outcome never comes, and it
is generous, many times what a step takes on a machine busy with other builds.
"""

import sys
import time

LIMIT = 60.0
INTERVAL = 0.05


class TestFailure(Exception):
    """A check of the end-to-end test failed; the message says what was expected and seen."""


def wait_for(probe, what, limit=LIMIT):
    """Polls `probe` until it returns a true value, and returns that value.

    An exception from the probe counts as "not yet" (the accessibility tree changes under it),
    except a TestFailure, which ends the wait at once; after `limit` seconds the test fails,
    naming `what` and the last exception, if any.
    """
    deadline = time.monotonic() + limit
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                return value
        except TestFailure:
            raise
        except Exception as error:
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise TestFailure(f"waited {limit:.0f} s for {what}{detail}")
        time.sleep(INTERVAL)


def wait_equal(read, expected, what, limit=LIMIT):
    """Polls `read` until it returns `expected`; fails with the last value that it returned."""
    seen = []

    def probe():
        seen[:] = [read()]
        return seen[0] == expected

    try:
        wait_for(probe, what, limit)
    except TestFailure as failure:
        shown = repr(seen[0]) if seen else "nothing"
        raise TestFailure(f"{failure}: expected {expected!r}, saw {shown}") from None


def run(check):
    """Runs a test script's `check` and prints its verdict; returns the script's exit code: 0 when
    it passes, 1 when it fails, or the code that `check` returns instead (77 for skipped)."""
    try:
        code = check()
    except TestFailure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    if code:
        return code
    print("PASS")
    return 0
