#!/usr/bin/python3
"""Checks the project's documents (README.md and docs/*.md) against the tree: every relative
link leads to a file that exists and, with an anchor, to a heading there; every path of the
tree named in backticks (src/..., tests/..., scripts/...) exists. A file renamed or moved in the
code without its documents following fails here.

Usage: check_links.py SOURCE_TREE
"""

import glob
import os
import re
import sys
import unicodedata

TREE_FOLDERS = ("src", "tests", "data", "cmake", "scripts", "bench", "docs", ".ci")


def heading_anchor(heading):
    """The anchor that a Markdown renderer gives a heading: lower case, spaces to hyphens,
    letters, digits, hyphens and underscores kept, the rest dropped."""
    text = re.sub(r"[`*_\[\]()]", "", heading.strip().lower())
    kept = []
    for char in text:
        if char in " -":
            kept.append("-")
        elif unicodedata.category(char)[0] in "LN" or char == "_":
            kept.append(char)
    return "".join(kept)


def anchors(path):
    """The anchors of a document's headings, outside code blocks; repeats get -1, -2, ..."""
    seen, result = {}, set()
    in_code = False
    with open(path, encoding="utf-8") as document:
        for line in document:
            if line.startswith("```"):
                in_code = not in_code
            match = None if in_code else re.match(r"#{1,6} (.*)", line)
            if match:
                base = heading_anchor(match.group(1))
                count = seen.get(base, 0)
                result.add(base if count == 0 else f"{base}-{count}")
                seen[base] = count + 1
    return result


def names_a_tree_path(name):
    return name.split("/", 1)[0] in TREE_FOLDERS and "/" in name or name in ("LICENSE",
                                                                            "CMakeLists.txt")


def exists_in_tree(name):
    """A path, a glob, or a pair like a/b.{hpp,cpp} or a stem like src/x/y (for y.hpp, y.cpp)."""
    if "<" in name or glob.glob(name) or glob.glob(name + ".*"):
        return True
    return bool(glob.glob(re.sub(r"\{[^}]*\}", "*", name)))


def source_file_exists(name):
    """A source file named without its folder (`page_display.cpp`, `window_system*.cpp`)."""
    return any(glob.glob(os.path.join(folder, "**", name), recursive=True)
               for folder in ("src", "tests", "bench"))


def problems(document):
    with open(document, encoding="utf-8") as text:
        prose = re.sub(r"```.*?```", "", text.read(), flags=re.S)
    for target in re.findall(r"\]\(([^)\s]+)\)", prose):
        if re.match(r"[a-z]+:", target):
            continue  # a web address
        path, _, anchor = target.partition("#")
        resolved = os.path.normpath(os.path.join(os.path.dirname(document), path)) \
            if path else document
        if not os.path.exists(resolved):
            yield f"{document}: the link {target} leads to no file"
        elif anchor and anchor not in anchors(resolved):
            yield f"{document}: the link {target} leads to no heading"
    for name in sorted(set(re.findall(r"`([^`\s]+)`", prose))):
        name = name.rstrip("/")
        if names_a_tree_path(name) and not exists_in_tree(name):
            yield f"{document}: {name} is not in the tree"
        elif re.fullmatch(r"[\w*]+\.[ch]pp", name) and not source_file_exists(name):
            yield f"{document}: no source file is called {name}"


def main():
    os.chdir(sys.argv[1])
    documents = ["README.md"] + sorted(glob.glob("docs/*.md"))
    found = [problem for document in documents for problem in problems(document)]
    for problem in found:
        print(problem)
    print(f"{len(documents)} documents checked, {len(found)} problems")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
