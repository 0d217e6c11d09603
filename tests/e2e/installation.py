"""What an installation of Тесмира holds, checked the same way for `cmake --install` and for the
unpacked Debian package: the file list, the program, the icons, the desktop entry, the AppStream
metainfo and the manual page, and what desktop-file-validate, appstreamcli and groff say about
them."""

import configparser
import gzip
import os
import re
import subprocess
import xml.etree.ElementTree as ElementTree

from waiting import TestFailure

ICON_SIZES = (16, 32, 48, 64, 128, 256)
DESKTOP_ENTRY = "usr/share/applications/tesmira.desktop"
METAINFO = "usr/share/metainfo/org.example.tesmira.metainfo.xml"
COPYRIGHT = "usr/share/doc/tesmira/copyright"
CHANGELOG = "usr/share/doc/tesmira/changelog.gz"
MAN_PAGE = "usr/share/man/man1/tesmira.1.gz"
# The media types that file managers offer the program for in "Open With": every file descends
# from application/octet-stream.
MEDIA_TYPES = ["application/octet-stream"]
EXPECTED_FILES = sorted(
    ["usr/bin/tesmira", DESKTOP_ENTRY, METAINFO, COPYRIGHT, CHANGELOG, MAN_PAGE,
     "usr/share/icons/hicolor/scalable/apps/tesmira.svg"]
    + [f"usr/share/icons/hicolor/{size}x{size}/apps/tesmira.png" for size in ICON_SIZES])


def files_under(root):
    """Every file below `root`, as sorted paths relative to it."""
    found = []
    for folder, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, name), root) for name in names]
    return sorted(found)


def png_size(path):
    """Width and height from a PNG file's header."""
    with open(path, "rb") as png:
        header = png.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise TestFailure(f"{path} is not a PNG image")
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


def run_validator(argv, tolerated=lambda output: False):
    """Runs a validator; fails with its output unless it exits with 0 and says nothing more
    than that the file is valid, or `tolerated` accepts what it said."""
    result = subprocess.run(argv, capture_output=True, text=True, check=False)
    output = (result.stdout + result.stderr).strip()
    if (result.returncode != 0 or (output and not output.startswith("✔"))) \
            and not tolerated(output):
        raise TestFailure(f"{' '.join(argv)} exited with {result.returncode}:\n{output}")


def appstream_version():
    """appstreamcli's version as a tuple of numbers, e.g. (0, 16, 1)."""
    said = subprocess.run(["appstreamcli", "--version"], capture_output=True, text=True,
                          check=True).stdout
    found = re.search(r"(\d+)\.(\d+)(?:\.(\d+))?", said)
    if not found:
        raise TestFailure(f"appstreamcli --version said {said!r}")
    return tuple(int(number or 0) for number in found.groups())


# AppStream before 1.0 (Debian 12 has 0.16) does not know the <developer> element that 1.0
# asks for in place of <developer_name>, and reports it as an unknown tag: an issue of its
# lowest severity, which still fails a strict validation. There, and only there, that one issue
# is let through; any other still fails.
def only_unknown_developer_tag(output):
    lines = [line.strip() for line in output.splitlines()]  # validate-tree indents them
    issues = [line for line in lines if re.match(r"[IWE]: ", line)]
    return (appstream_version() < (1, 0) and bool(issues)
            and all(re.fullmatch(r"I: [\w.-]+:\d+: unknown-tag developer", line)
                    for line in issues)
            and any(re.fullmatch(r"✘ Validation failed: infos: \d+", line) for line in lines))


def run_appstream(argv):
    """Runs `appstreamcli validate` or `validate-tree` strictly."""
    run_validator(argv, only_unknown_developer_tag)


def check_program(root):
    program = os.path.join(root, "usr/bin/tesmira")
    with open(program, "rb") as binary:
        if binary.read(4) != b"\x7fELF":
            raise TestFailure(f"{program} is not an ELF executable")
    if not os.access(program, os.X_OK):
        raise TestFailure(f"{program} is not executable")


def check_icons(root):
    for size in ICON_SIZES:
        path = os.path.join(root, f"usr/share/icons/hicolor/{size}x{size}/apps/tesmira.png")
        if png_size(path) != (size, size):
            raise TestFailure(f"{path} is {png_size(path)}, not {size} x {size}")
    svg = ElementTree.parse(os.path.join(root, "usr/share/icons/hicolor/scalable/apps/tesmira.svg"))
    view_box = svg.getroot().get("viewBox", "").split()
    if svg.getroot().tag != "{http://www.w3.org/2000/svg}svg" or len(view_box) != 4 \
            or view_box[2] != view_box[3]:
        raise TestFailure("the scalable icon is not a square SVG drawing")


def check_desktop_entry(root):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(os.path.join(root, DESKTOP_ENTRY), encoding="utf-8")
    entry = parser["Desktop Entry"]
    if entry.get("Name") != "Тесмира":
        raise TestFailure(f"the desktop entry's name is {entry.get('Name')!r}")
    # The menu starts the installed binary alone; a file manager's "Open With" gives it the one
    # file chosen.
    if entry.get("Exec") != "tesmira %f" \
            or not os.path.isfile(os.path.join(root, "usr/bin/tesmira")):
        raise TestFailure(f"the desktop entry starts {entry.get('Exec')!r}, "
                          "not the installed tesmira with one file")
    # Its second action, which file managers offer beside it: the chosen file for reading only.
    action = parser["Desktop Action read-only"] if parser.has_section("Desktop Action read-only") \
        else {}
    if entry.get("Actions") != "read-only;" or action.get("Exec") != "tesmira --read-only %f" \
            or action.get("Name") != "Открыть только для чтения":
        raise TestFailure(f"the desktop entry's actions are {entry.get('Actions')!r}, "
                          f"its read-only action {dict(action)!r}")
    if entry.get("MimeType", "").split(";")[:-1] != MEDIA_TYPES:
        raise TestFailure(f"the desktop entry's media types are {entry.get('MimeType')!r}, "
                          f"not {MEDIA_TYPES}")
    icon = entry.get("Icon")
    if not os.path.isfile(os.path.join(root, f"usr/share/icons/hicolor/16x16/apps/{icon}.png")):
        raise TestFailure(f"the desktop entry's icon {icon!r} is not in the hicolor theme")
    if "Utility" not in entry.get("Categories", "").split(";"):
        raise TestFailure(f"the desktop entry's categories {entry.get('Categories')!r} "
                          "lack Utility")


def check_metainfo(root, version):
    component = ElementTree.parse(os.path.join(root, METAINFO)).getroot()
    launchable = component.findtext("launchable[@type='desktop-id']")
    if not os.path.isfile(os.path.join(root, "usr/share/applications", launchable or "")):
        raise TestFailure(f"the metainfo launches {launchable!r}, which is not installed")
    binary = component.findtext("provides/binary")
    if not os.path.isfile(os.path.join(root, "usr/bin", binary or "")):
        raise TestFailure(f"the metainfo provides the binary {binary!r}, which is not installed")
    media_types = [found.text for found in component.findall("provides/mediatype")]
    if media_types != MEDIA_TYPES:
        raise TestFailure(f"the metainfo provides the media types {media_types}, "
                          f"where the desktop entry names {MEDIA_TYPES}")
    releases = [release.get("version") for release in component.iter("release")]
    if version not in releases:
        raise TestFailure(f"the metainfo's releases {releases} lack this version {version}")
    if not component.findall("screenshots/screenshot/image"):
        raise TestFailure("the metainfo shows no screenshot")
    if not "".join(component.find("description").itertext()).strip():
        raise TestFailure("the metainfo has no description")


def check_copyright(root):
    """Debian's machine-readable copyright file: every file under the GPL, version 3 or later,
    the licence that the metainfo names too."""
    with open(os.path.join(root, COPYRIGHT), encoding="utf-8") as copyright_file:
        paragraphs = [paragraph for paragraph in copyright_file.read().split("\n\n")
                      if paragraph.strip()]
    fields = [dict(re.findall(r"^([A-Za-z-]+): *(.*)$", paragraph, re.MULTILINE))
              for paragraph in paragraphs]
    if not fields[0].get("Format", "").startswith(
            "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"):
        raise TestFailure(f"{COPYRIGHT} is not in Debian's machine-readable format")
    every_file = [paragraph for paragraph in fields if paragraph.get("Files") == "*"]
    if len(every_file) != 1 or every_file[0].get("License") != "GPL-3+" \
            or not every_file[0].get("Copyright"):
        raise TestFailure(f"{COPYRIGHT} does not put every file under GPL-3+: {fields}")
    if not any(paragraph.get("License") == "GPL-3+" and "Files" not in paragraph
               and "/usr/share/common-licenses/GPL-3" in text
               for paragraph, text in zip(fields, paragraphs)):
        raise TestFailure(f"{COPYRIGHT} lacks the GPL-3+ licence paragraph")
    licence = ElementTree.parse(os.path.join(root, METAINFO)).getroot().findtext("project_license")
    if licence != "GPL-3.0-or-later":
        raise TestFailure(f"the metainfo's project licence is {licence!r}, not GPL-3.0-or-later")


def check_man_page(root, version):
    """The manual page, compressed, of this version, which groff formats without a warning."""
    with gzip.open(os.path.join(root, MAN_PAGE), "rt", encoding="utf-8") as page:
        source = page.read()
    header = next((line for line in source.splitlines() if line.startswith(".TH ")), "")
    if not header.startswith(".TH TESMIRA 1 ") or f"Тесмира {version}" not in header:
        raise TestFailure(f"the manual page's header is {header!r}, expected section 1 of "
                          f"version {version}")
    formatted = subprocess.run(["groff", "-k", "-man", "-Tutf8", "-ww", "-z"], input=source,
                               capture_output=True, text=True, check=False)
    if formatted.returncode != 0 or formatted.stderr:
        raise TestFailure(f"groff warns about the manual page:\n{formatted.stderr}")


def check_tree(root, version):
    """Checks an installation below `root` (which holds usr/) of the given version."""
    found = files_under(root)
    if found != EXPECTED_FILES:
        missing = sorted(set(EXPECTED_FILES) - set(found))
        extra = sorted(set(found) - set(EXPECTED_FILES))
        raise TestFailure(f"installed files differ: missing {missing}, unexpected {extra}")
    check_program(root)
    check_icons(root)
    check_desktop_entry(root)
    check_metainfo(root, version)
    check_copyright(root)
    check_man_page(root, version)
    run_validator(["desktop-file-validate", os.path.join(root, DESKTOP_ENTRY)])
    run_appstream(["appstreamcli", "validate-tree", "--no-net", "--strict", root])
