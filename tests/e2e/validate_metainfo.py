#!/usr/bin/python3
"""Validates the metainfo strictly with appstreamcli, the same way as the installed tree.

Usage: validate_metainfo.py METAINFO
"""

import sys

from installation import run_appstream
from waiting import run


def main():
    run_appstream(["appstreamcli", "validate", "--no-net", "--strict", "--explain", sys.argv[1]])
    print("the metainfo is valid: PASS")
    return 0


if __name__ == "__main__":
    sys.exit(run(main))
