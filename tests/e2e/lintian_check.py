"""Debian's own check of a built package: lintian with its pedantic tags, where an error or a
warning fails the test (an override in the package says why it is one)."""

import subprocess

from waiting import TestFailure


def check_lintian(deb):
    """Raises TestFailure with what lintian said when it finds an error or a warning in `deb`."""
    result = subprocess.run(["lintian", "--pedantic", "--display-info", "--fail-on",
                             "error,warning", "--tag-display-limit", "0", deb],
                            capture_output=True, text=True, check=False)
    said = (result.stdout + result.stderr).strip()
    if said:
        print(said)
    if result.returncode != 0:
        raise TestFailure(f"lintian found errors or warnings in {deb} (above)")
