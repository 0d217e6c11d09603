#!/usr/bin/python3
"""Installs the build with `cmake --install` into a throwaway folder and checks what it put there
(installation.py).

Usage: check_install.py BUILD_DIR VERSION
"""

import subprocess
import sys
import tempfile

from installation import check_tree
from waiting import run


def main():
    build_dir, version = sys.argv[1:3]
    with tempfile.TemporaryDirectory(prefix="tesmira-install-") as root:
        subprocess.run(["cmake", "--install", build_dir, "--prefix", f"{root}/usr"], check=True,
                       stdout=subprocess.DEVNULL)
        check_tree(root, version)


if __name__ == "__main__":
    sys.exit(run(main))
