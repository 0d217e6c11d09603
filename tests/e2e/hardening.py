"""What Debian's hardening leaves in a Linux program, read from the binary itself (readelf), not
from the flags it was built with: a position-independent executable, read-only relocations bound
at start (RELRO with BIND_NOW), stack canaries (__stack_chk_fail), and no string or memory
function taken unchecked where its checked twin exists while none is checked (lintian's rule)."""

import re
import subprocess

from waiting import TestFailure

# Functions of glibc that _FORTIFY_SOURCE replaces by their __*_chk twins where it can.
FORTIFIABLE = {
    "memcpy", "memmove", "mempcpy", "memset", "stpcpy", "stpncpy", "strcat", "strcpy", "strncat",
    "strncpy", "sprintf", "snprintf", "vsprintf", "vsnprintf", "printf", "fprintf", "vprintf",
    "vfprintf", "read", "pread", "pread64", "recv", "recvfrom", "readlink", "realpath", "getcwd",
    "fgets", "fread", "gets", "wcscpy", "wmemcpy", "wmemset", "poll", "ppoll",
}


def readelf(*arguments):
    return subprocess.run(["readelf", "--wide", *arguments], check=True, capture_output=True,
                          text=True).stdout


def check_hardening(program):
    """Raises TestFailure naming every hardening feature that `program` lacks."""
    missing = []
    if not re.search(r"^\s*Type:\s+DYN\b", readelf("--file-header", program), re.MULTILINE):
        missing.append("position-independent executable (ELF type DYN)")
    if "GNU_RELRO" not in readelf("--program-headers", program):
        missing.append("RELRO (no GNU_RELRO segment)")
    dynamic = readelf("--dynamic", program)
    if not re.search(r"\(FLAGS\)\s.*\bBIND_NOW\b|\(FLAGS_1\)\s.*\bNOW\b", dynamic):
        missing.append("immediate binding (no BIND_NOW)")
    imported = set(re.findall(r"\sUND\s+([^\s@]+)", readelf("--dyn-syms", program)))
    if "__stack_chk_fail" not in imported:
        missing.append("stack protection (no __stack_chk_fail)")
    checked = {name for name in imported if name.startswith("__") and name.endswith("_chk")}
    unchecked = sorted(imported & FORTIFIABLE)
    if unchecked and not checked - {"__stack_chk_fail"}:
        missing.append(f"_FORTIFY_SOURCE (unchecked {', '.join(unchecked)} and no __*_chk)")
    if missing:
        raise TestFailure(f"{program} lacks: " + "; ".join(missing))
