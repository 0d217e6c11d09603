#!/usr/bin/env python3
"""Reads run-clang-tidy's output on standard input and prints each finding once.

A finding in a header of ours is reported by every source that includes it; it is shown once,
with the lines that clang-tidy prints below it (the code, the caret, the notes), and named by the
header's own path under src/, not by the link a layer includes it through. The lines that say
only what ran (each file's command line, run-clang-tidy 19's progress, clang's count of the
warnings hidden in Qt's headers) are left out; any other line, such as clang-tidy's word that a
file failed, is kept and comes first. The last line counts the findings.
"""

import os
import re
import sys

COLOUR = re.compile(r"\x1b\[[0-9;]*m")
PLACE = re.compile(r"^(\S+?)(:\d+:\d+: )")
FINDING = re.compile(r"^\S+:\d+:\d+: (warning|error): .*\[[^]]+\]$")
NOISE = re.compile(
    r"^(\[ *\d+/\d+\].*)?\S*clang-tidy(-\d+)? .*-p="
    r"|^\d+ (warnings?|errors?)( and \d+ errors?)? (generated|treated as errors)"
)
# What clang-tidy and run-clang-tidy say of a whole run or file, never a finding's own lines.
TOLD = re.compile(r"^(Error while processing |Running clang-tidy for |Suppressed \d+ warnings)")


def real_place(match):
    path = match.group(1)
    return (os.path.realpath(path) if os.path.exists(path) else path) + match.group(2)


def main():
    findings = {}
    others = []
    # The lines that go with the finding being read; those of one shown already go nowhere.
    current = None
    for raw in sys.stdin:
        line = PLACE.sub(real_place, COLOUR.sub("", raw.rstrip("\n")))
        if NOISE.search(line):
            current = None
        elif TOLD.match(line):
            current = None
            if line not in others:
                others.append(line)
        elif FINDING.match(line):
            current = [line] if line not in findings else []
            findings.setdefault(line, current)
        elif current is not None:
            current.append(line)
        elif line and line not in others:
            others.append(line)
    for line in others:
        print(line)
    for lines in findings.values():
        print("\n".join(lines))
    count = len(findings)
    print(f"clang-tidy: {count} finding{'' if count == 1 else 's'}")


if __name__ == "__main__":
    main()
