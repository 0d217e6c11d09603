#!/usr/bin/python3
"""Checks the Windows program's runnable folder and its zip: the files users get, a GUI program
with the program icon, its version information and its application manifest as resources,
every DLL that the program and its plugins import either shipped beside it or part of Windows,
the program and every DLL hardened (ASLR and DEP, read from the images' headers; stack canaries
in the program's code), and the zip holding the folder exactly.

Usage: check_folder.py FOLDER ZIP VERSION QT
  QT: the Qt for Windows that the program was built against (its unpacked archive)
"""

import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from waiting import TestFailure, run  # noqa: E402

# The folder's files whatever the Qt, beside the style plugins of the Qt it was built against.
EXPECTED = {
    "tesmira.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "libstdc++-6.dll",
    "libgcc_s_seh-1.dll", "libwinpthread-1.dll", "platforms/qwindows.dll", "LICENSE.txt",
    "Qt-LGPL-3.0-only.txt", "qt.conf", "translations/qtbase_ru.qm",
}
# Qt's texts in the other languages it has them in.
OTHER_TRANSLATIONS = re.compile(r"translations/qtbase_[a-z_A-Z]+\.qm")
# The API sets of Windows, resolved by the loader.
API_SET = re.compile(r"api-ms-win-[a-z0-9-]+\.dll")
# mingw-w64's import libraries of the Windows API, lib<name>.a for <name>.dll.
WINDOWS_IMPORT_LIBRARIES = "/usr/x86_64-w64-mingw32/lib"
# The C runtimes of Visual C++, which mingw-w64 has import libraries of too but which Windows
# does not bring: a program that imports one ships it.
REDISTRIBUTABLE = re.compile(r"(msvc[pr]\d+\w*|vcruntime\d+\w*|concrt\d+)\.dll")
OBJDUMP = "x86_64-w64-mingw32-objdump"
DLLTOOL = "x86_64-w64-mingw32-dlltool"


def style_plugins(qt):
    """The Windows styles that the Qt at `qt` has, as the folder holds them: the plugin's name
    is the Qt version's (qwindowsvistastyle up to Qt 6.6, qmodernwindowsstyle since 6.7)."""
    styles = {f"styles/{name}" for name in os.listdir(os.path.join(qt, "plugins", "styles"))
              if name.endswith(".dll")}
    if not styles:
        raise TestFailure(f"{qt} holds no style plugin")
    return styles


def part_of_windows(dll):
    """Whether `dll` is one of Windows' own DLLs: an API set, or a DLL that the Windows API's
    import libraries of mingw-w64 name (as lib<name>.a), Visual C++'s runtimes aside."""
    lower = dll.lower()
    if API_SET.fullmatch(lower):
        return True
    library = os.path.join(WINDOWS_IMPORT_LIBRARIES, f"lib{lower.removesuffix('.dll')}.a")
    if REDISTRIBUTABLE.fullmatch(lower) or not os.path.isfile(library):
        return False
    # A static library of that name (libwinpthread.a) names no DLL.
    named = subprocess.run([DLLTOOL, "--identify", library], capture_output=True, text=True)
    return named.returncode == 0 and lower in named.stdout.lower().split()


def files_in(folder):
    found = set()
    for root, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/"))
    return found


# The version information's texts that Explorer's Details tab shows, VERSION standing for the
# project's version.
VERSION_TEXTS = {
    "ProductName": "Тесмира",
    "FileDescription": "Тесмира, hex viewer and editor",
    "FileVersion": "VERSION",
    "ProductVersion": "VERSION",
    "OriginalFilename": "tesmira.exe",
    "License": "GPL-3.0-or-later",
}
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"


def resource(exe, kind):
    """The raw bytes of the exe's first resource of the type `kind`."""
    return subprocess.run(["wrestool", "--extract", "--raw", f"--type={kind}", exe],
                          check=True, capture_output=True).stdout


def version_blocks(data, offset=0, end=None):
    """The blocks of a VS_VERSIONINFO structure as (key, value bytes, value is text, children)."""
    end = len(data) if end is None else end
    blocks = []
    while offset + 6 <= end:
        length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
        if length == 0:
            break
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        value_start = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if is_text else value_length
        value = data[value_start:value_start + value_size]
        children_start = (value_start + value_size + 3) & ~3
        blocks.append((key, value, is_text,
                       version_blocks(data, children_start, offset + length)))
        offset = (offset + length + 3) & ~3
    return blocks


def check_version_information(exe, version):
    [(key, fixed, _, children)] = version_blocks(resource(exe, 16))
    if key != "VS_VERSION_INFO":
        raise TestFailure(f"the version resource starts with {key!r}")
    signature, _, ms, ls = struct.unpack_from("<IIII", fixed)
    numbers = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
    if signature != 0xFEEF04BD or numbers != f"{version}.0":
        raise TestFailure(f"the file version is {numbers}, expected {version}.0")
    texts = {}
    for key, _, _, tables in children:
        if key == "StringFileInfo":
            for _, _, _, strings in tables:
                for name, value, _, _ in strings:
                    texts[name] = value.decode("utf-16-le").rstrip("\0")
    for name, expected in VERSION_TEXTS.items():
        expected = expected.replace("VERSION", version)
        if texts.get(name) != expected:
            raise TestFailure(f"the version information's {name} is {texts.get(name)!r}, "
                              f"expected {expected!r}")
    if "Тесмира" not in texts.get("LegalCopyright", ""):
        raise TestFailure(f"the copyright reads {texts.get('LegalCopyright')!r}")


def check_manifest(exe):
    manifest = ElementTree.fromstring(resource(exe, 24))
    supported = {element.get("Id") for element in manifest.iter()
                 if element.tag.endswith("}supportedOS")}
    if supported != {WINDOWS_10}:
        raise TestFailure(f"the manifest names the systems {supported}, expected Windows 10 "
                          "and 11 alone")
    settings = {element.tag: element.text for element in manifest.iter()}
    if settings.get(SETTINGS_2016 + "longPathAware") != "true":
        raise TestFailure("the manifest does not declare longPathAware")
    # Qt 6 makes the process per-monitor aware (version 2) itself; an awareness in the manifest
    # would make that call fail and Qt 6.4 take the process for a version-1 one.
    declared = {tag.split("}")[1]: text for tag, text in settings.items()
                if tag.endswith(("}dpiAware", "}dpiAwareness"))}
    if declared:
        raise TestFailure(f"the manifest declares a DPI awareness, which Qt sets itself: {declared}")


def headers(path):
    return subprocess.run([OBJDUMP, "-p", path], check=True, capture_output=True,
                          text=True).stdout


# The bits of an image's DllCharacteristics: the loader may place it anywhere in the 64-bit
# address space (ASLR, with high entropy), and the processor runs none of its data (DEP).
HIGH_ENTROPY_VA, DYNAMIC_BASE, NX_COMPAT = 0x0020, 0x0040, 0x0100
ASLR_AND_DEP = {"DYNAMIC_BASE": DYNAMIC_BASE, "NX_COMPAT": NX_COMPAT}
PROGRAM_HARDENING = dict(ASLR_AND_DEP, HIGH_ENTROPY_VA=HIGH_ENTROPY_VA)


def hardening(dump):
    """The names of the hardening bits that an image's headers (objdump -p) set, and the size of
    its relocations, without which the loader cannot move it whatever DYNAMIC_BASE says."""
    bits = int(re.search(r"^DllCharacteristics\s+([0-9a-fA-F]+)$", dump, re.MULTILINE).group(1), 16)
    relocations = re.search(r"^Entry 5 [0-9a-fA-F]+ ([0-9a-fA-F]+) Base Relocation Directory",
                            dump, re.MULTILINE)
    return ({name for name, bit in PROGRAM_HARDENING.items() if bits & bit},
            int(relocations.group(1), 16) if relocations else 0)


def stack_checks(exe):
    """How many calls the program's code makes to __stack_chk_fail, the canary's check, whether
    linked in from libssp or imported from its DLL."""
    code = subprocess.run([OBJDUMP, "-d", exe], check=True, capture_output=True,
                          text=True).stdout
    return len(re.findall(r"\bcall\b.*<(?:__imp_)?__stack_chk_fail>", code))


def check_hardening(folder, found):
    """tesmira.exe with ASLR of high entropy, DEP and stack canaries; every shipped DLL with ASLR
    and DEP. Prints what each image has."""
    for name in sorted(n for n in found if n.endswith((".exe", ".dll"))):
        path = os.path.join(folder, name)
        bits, relocations = hardening(headers(path))
        required = PROGRAM_HARDENING if name == "tesmira.exe" else ASLR_AND_DEP
        checks = stack_checks(path) if name == "tesmira.exe" else None
        print(f"{name}: {' '.join(sorted(bits))}, relocations {relocations} bytes"
              + ("" if checks is None else f", {checks} stack checks"))
        missing = sorted(set(required) - bits)
        if missing:
            raise TestFailure(f"{name} lacks {', '.join(missing)}")
        if not relocations:
            raise TestFailure(f"{name} has no relocations: the loader cannot place it elsewhere")
        if checks == 0:
            raise TestFailure(f"{name} never calls __stack_chk_fail: its code has no stack "
                              "canaries")


def check():
    folder, archive, version, qt = sys.argv[1:5]
    expected = EXPECTED | style_plugins(qt)
    found = {name for name in files_in(folder)
             if name in expected or not OTHER_TRANSLATIONS.fullmatch(name)}
    if found != expected:
        raise TestFailure(f"the folder holds {sorted(found)}; missing "
                          f"{sorted(expected - found)}, unexpected {sorted(found - expected)}")

    # The program's licence beside it: the GPL's own text, version 3.
    with open(os.path.join(folder, "LICENSE.txt"), encoding="utf-8") as licence:
        opening = " ".join(licence.read(200).split())
    if not opening.startswith("GNU GENERAL PUBLIC LICENSE Version 3, 29 June 2007"):
        raise TestFailure(f"LICENSE.txt is not the GPL version 3: {opening[:60]!r}")

    exe = os.path.join(folder, "tesmira.exe")
    if not re.search(r"Subsystem\s+00000002", headers(exe)):
        raise TestFailure("tesmira.exe is not a Windows GUI program (it would open a console)")
    icons = subprocess.run(["wrestool", "--list", "--type=14", exe], check=True,
                           capture_output=True, text=True).stdout
    if "--type=14" not in icons:
        raise TestFailure("tesmira.exe carries no icon group resource")
    sizes = subprocess.run(["wrestool", "--list", "--type=3", exe], check=True,
                           capture_output=True, text=True).stdout.count("--type=3")
    if sizes < 4:
        raise TestFailure(f"the icon has {sizes} images, expected 16 to 256 pixels")

    check_version_information(exe, version)
    check_manifest(exe)

    found = files_in(folder)
    shipped = {os.path.basename(name).lower() for name in found}
    system = set()
    for name in sorted(n for n in found if n.endswith((".exe", ".dll"))):
        for dll in re.findall(r"DLL Name: (\S+)", headers(os.path.join(folder, name))):
            if dll.lower() in shipped:
                continue
            if not part_of_windows(dll):
                raise TestFailure(f"{name} imports {dll}, which the folder does not ship and "
                                  "which is not part of Windows")
            system.add(dll.lower())
    print(f"Windows' own DLLs imported: {' '.join(sorted(system))}")

    check_hardening(folder, found)

    with zipfile.ZipFile(archive) as packed:
        zipped = {name.removeprefix("tesmira/") for name in packed.namelist()
                  if not name.endswith("/")}
        if zipped != found:
            raise TestFailure(f"the zip differs from the folder: {sorted(zipped ^ found)}")
        for info in packed.infolist():
            if info.is_dir():
                continue
            local = os.path.join(folder, info.filename.removeprefix("tesmira/"))
            if info.file_size != os.path.getsize(local):
                raise TestFailure(f"{info.filename} in the zip differs from the folder's")


if __name__ == "__main__":
    sys.exit(run(check))
