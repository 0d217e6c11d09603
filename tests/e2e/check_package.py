#!/usr/bin/python3
"""Builds the Debian package with `cpack -G DEB`, checks its fields, its dependencies against the
libraries that the binary links, and its contents (installation.py); then installs it on this
machine, starts the installed program on an X server and quits it (tesmira_e2e.py --start-only),
and removes the package again. It waits while another process holds dpkg's lock (an apt run), and
while another run of this test installs the same package.

Installing needs root; without it, or when a tesmira package is installed already (which this
test must not replace), the test stops after the contents and reports itself skipped (77).

Usage: check_package.py BUILD_DIR VERSION
"""

import fcntl
import glob
import os
import re
import subprocess
import sys
import tempfile

from hardening import check_hardening
from installation import check_tree
from lintian_check import check_lintian
from waiting import LIMIT, TestFailure, run, wait_for

SKIPPED = 77
HERE = os.path.dirname(os.path.abspath(__file__))
# Another run of this test installs and removes the same package: one at a time on a machine.
INSTALL_LOCK = os.path.join(tempfile.gettempdir(), "tesmira-package-test.lock")
# How long another dpkg or apt, or another run of this test, may hold the machine's packages: its
# whole install, on a busy machine.
PACKAGES_LIMIT = 5 * LIMIT


def output(*argv):
    return subprocess.run(argv, check=True, capture_output=True, text=True).stdout


def owning_package(path):
    """The installed Debian package that holds `path`, without its architecture. dpkg knows a
    library by the name and the folder (/lib or /usr/lib) that its package gave it."""
    candidates = []
    for name in (path, os.path.realpath(path)):
        candidates += [name, name[len("/usr"):] if name.startswith("/usr/") else "/usr" + name]
    for candidate in candidates:
        found = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True,
                               check=False)
        # "package:arch: path"; a diversion is listed too, first ("diversion by libc6 from:
        # /lib64/ld-linux-x86-64.so.2" on Debian 13, whose libc6 diverts the loader's old path).
        owners = [line.split(":", 1)[0] for line in found.stdout.splitlines()
                  if line and not line.startswith("diversion by ")]
        if found.returncode == 0 and owners:
            return owners[0]
    raise TestFailure(f"no installed package holds {path}")


def linked_libraries(program):
    """The paths of the shared libraries that `program` names (DT_NEEDED), as the loader finds
    them on this machine."""
    needed = re.findall(r"^\s*NEEDED\s+(\S+)", output("objdump", "-p", program), re.MULTILINE)
    found = {}
    for line in output("ldd", program).splitlines():
        # "libc.so.6 => /lib/.../libc.so.6 (0x...)", or the loader as "/lib64/ld-....so.2 (0x...)"
        words = line.split()
        if words[1:3] == ["=>", "not"]:
            continue
        path = words[2] if len(words) > 2 and words[1] == "=>" else words[0]
        found[words[0] if "=>" in words else os.path.basename(path)] = path
    missing = [name for name in needed if name not in found]
    if missing:
        raise TestFailure(f"the loader does not find {missing} for {program}")
    return [found[name] for name in needed]


def check_fields(deb, version, program):
    fields = {name: output("dpkg-deb", "--field", deb, name).strip()
              for name in ("Package", "Version", "Architecture", "Depends", "Recommends",
                           "Suggests", "Maintainer")}
    expected = {"Package": "tesmira", "Version": version,
                "Architecture": output("dpkg", "--print-architecture").strip(),
                "Recommends": "qt6-translations-l10n", "Suggests": "qt6-wayland"}
    for name, value in expected.items():
        if fields[name] != value:
            raise TestFailure(f"the package's {name} is {fields[name]!r}, expected {value!r}")
    if not fields["Maintainer"]:
        raise TestFailure("the package has no maintainer")

    depends = {re.split(r"[\s(]", alternative.strip())[0]
               for dependency in fields["Depends"].split(",")
               for alternative in dependency.split("|")}
    # Every linked library, and Qt's X11 platform plugin, which is loaded but not linked.
    needed = {owning_package(library): library for library in linked_libraries(program)}
    plugin = glob.glob("/usr/lib/*/qt6/plugins/platforms/libqxcb.so")
    if not plugin:
        raise TestFailure("Qt's X11 platform plugin is not on this machine")
    needed[owning_package(plugin[0])] = plugin[0]
    missing = {package: library for package, library in needed.items() if package not in depends}
    if missing:
        raise TestFailure(f"the package does not depend on {missing}; Depends: {fields['Depends']}")


def installed_version():
    result = subprocess.run(["dpkg-query", "-W", "-f", "${Status} ${Version}", "tesmira"],
                            capture_output=True, text=True, check=False)
    return result.stdout if result.returncode == 0 and " installed " in result.stdout else None


def dpkg(*args):
    """Runs dpkg with `args`, waiting while another process (apt, say) holds dpkg's lock."""
    def done():
        ran = subprocess.run(["dpkg", *args], capture_output=True, text=True, check=False)
        if ran.returncode == 0:
            return True
        if "locked by another process" in ran.stderr:
            return False
        raise TestFailure(f"dpkg {' '.join(args)} failed: {ran.stderr.strip()}")

    wait_for(done, f"dpkg's lock, held by another process, for dpkg {args[0]}", PACKAGES_LIMIT)


def install_lock():
    """Takes this machine's lock of the test's install, waiting while another run holds it;
    returns the open lock file, which holds it until it is closed."""
    lock = open(INSTALL_LOCK, "w", encoding="ascii")  # pylint: disable=consider-using-with

    def taken():
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            return False

    try:
        wait_for(taken, "another run of this test to remove its package", PACKAGES_LIMIT)
    except TestFailure:
        lock.close()
        raise
    return lock


def check_installed(deb, version):
    """Installs the package, starts the installed program and removes the package."""
    dpkg("--install", deb)
    try:
        if installed_version() != f"install ok installed {version}":
            raise TestFailure(f"dpkg reports the package as {installed_version()!r}")
        started = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "tesmira_e2e.py"),
                                  "/usr/bin/tesmira", "--start-only"], check=False)
        if started.returncode != 0:
            raise TestFailure("the installed program failed its start-up (output above)")
    finally:
        dpkg("--purge", "tesmira")
    if installed_version() is not None or os.path.exists("/usr/bin/tesmira"):
        raise TestFailure("removing the package left it installed")


def main():
    build_dir, version = sys.argv[1:3]
    with tempfile.TemporaryDirectory(prefix="tesmira-package-") as folder:
        subprocess.run(["cpack", "-G", "DEB", "-B", folder,
                        "--config", os.path.join(build_dir, "CPackConfig.cmake")],
                       check=True, stdout=subprocess.DEVNULL)
        debs = glob.glob(os.path.join(folder, "*.deb"))
        if len(debs) != 1:
            raise TestFailure(f"cpack made {debs}, expected one .deb")
        root = os.path.join(folder, "root")
        subprocess.run(["dpkg-deb", "--extract", debs[0], root], check=True)
        check_tree(root, version)
        check_fields(debs[0], version, os.path.join(root, "usr/bin/tesmira"))
        check_hardening(os.path.join(root, "usr/bin/tesmira"))
        check_lintian(debs[0])
        print("the package's fields, dependencies, contents and hardening: PASS")

        if os.geteuid() != 0:
            print("SKIP: installing the package needs root")
            return SKIPPED
        with install_lock():
            if installed_version() is not None:
                print(f"SKIP: a tesmira package is installed already ({installed_version()})")
                return SKIPPED
            check_installed(debs[0], version)
    return 0


if __name__ == "__main__":
    sys.exit(run(main))
