#!/usr/bin/python3
"""Checks the manual page that the build made (tesmira.1) against what it describes: groff formats
it without a warning; its section KEYS holds README.md's key table, row by row in the table's
order and nothing more; its section OPTIONS names the options that `tesmira --help` lists, and no
others.

Usage: check_man_page.py SOURCE_TREE MAN_PAGE PROGRAM
"""

import os
import re
import subprocess
import sys


def formatted(page):
    """The page as plain text, unwrapped (a line length of 500), and groff's warnings."""
    result = subprocess.run(["groff", "-k", "-man", "-Tutf8", "-ww", "-rLL=500n", "-P-cbou", page],
                            capture_output=True, text=True, check=False)
    return result.stdout, result.stderr.strip() or (
        f"groff exited with {result.returncode}" if result.returncode else "")


def section(text, name):
    """The lines of one section of the formatted page: from its heading to the next one."""
    lines = text.splitlines()
    start = lines.index(name) + 1
    end = next((index for index in range(start, len(lines)) if re.match(r"[A-Z]", lines[index])),
               len(lines))
    return lines[start:end]


def tags(lines):
    """The tags of a section's tagged paragraphs: a line at the tag's indent (7) followed by the
    paragraph's at 14, or a tag of up to six characters with the paragraph beside it from column
    14 on."""
    found = []
    for index, line in enumerate(lines):
        if not re.match(r" {7}\S", line):
            continue
        following = lines[index + 1] if index + 1 < len(lines) else ""
        if re.match(r" {14}\S", following):
            found.append(line.strip())
        elif re.match(r" {7}\S.{0,5} +\S", line) and line[13] == " " and line[14] != " ":
            found.append(line[7:13].strip())
    return found


def words(text):
    return " ".join(text.split())


def readme_keys(tree):
    """README.md's key table as (where, keys, what) rows, Markdown's code marks removed."""
    with open(os.path.join(tree, "README.md"), encoding="utf-8") as readme:
        table = re.search(r"^\| Where \| Key \| What it does \|\n\|[-|]+\|\n((?:\|.*\n)+)",
                          readme.read(), re.MULTILINE)
    rows = [line.strip("|").split(" | ") for line in table.group(1).splitlines()]
    return [[cell.strip().replace("`", "") for cell in row] for row in rows]


def problems(tree, page, program):
    text, warnings = formatted(page)
    if warnings:
        yield f"groff warns about {page}: {warnings}"

    keys = section(text, "KEYS")
    rows = readme_keys(tree)
    flowing = words(" ".join(keys))
    place, where_before = 0, None
    for where, key, what in rows:
        # A subsection for each group of rows of the same place.
        if where != where_before:
            place = flowing.find(where[0].upper() + where[1:], place)
            where_before = where
        found = flowing.find(words(f"{key} {what}"), place) if place >= 0 else -1
        if found < 0:
            yield f"the manual page's KEYS lack, after what comes before: {where}: {key}: {what}"
            return
        place = found
    if len(tags(keys)) != len(rows):
        yield f"the manual page's KEYS hold {tags(keys)}, README's table {len(rows)} rows"

    environment = {name: value for name, value in os.environ.items()
                   if name not in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY")}
    helped = subprocess.run([program, "--help"], capture_output=True, text=True, check=False,
                            env=environment)
    if helped.returncode != 0:
        yield f"{program} --help exited with {helped.returncode}: {helped.stderr}"
    listed = sorted(re.findall(r"^  (-\S*(?:, -\S+)*)  ", helped.stdout, re.MULTILINE))
    described = sorted(tags(section(text, "OPTIONS")))
    if not listed or listed != described:
        yield f"the manual page's OPTIONS are {described}, the help lists {listed}"


def main():
    tree, page, program = sys.argv[1:4]
    found = list(problems(tree, page, program))
    for problem in found:
        print(problem)
    print(f"the manual page: {len(found)} problems")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
