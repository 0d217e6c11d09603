#!/usr/bin/python3
"""Checks the Windows program's runnable folder and its zip: the files users get, a GUI program
with the program icon as its resource, every DLL that the program and its plugins import either
shipped beside it or part of Windows, and the zip holding the folder exactly.

Usage: check_folder.py FOLDER ZIP
"""

import os
import re
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from waiting import TestFailure, run  # noqa: E402

EXPECTED = {
    "tesmira.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "libstdc++-6.dll",
    "libgcc_s_seh-1.dll", "libwinpthread-1.dll", "platforms/qwindows.dll",
    "styles/qwindowsvistastyle.dll", "LICENSE.txt", "Qt-LGPL-3.0-only.txt", "qt.conf",
    "translations/qtbase_ru.qm",
}
# Qt's texts in the other languages it has them in.
OTHER_TRANSLATIONS = re.compile(r"translations/qtbase_[a-z_A-Z]+\.qm")
# The system's own DLLs (of Windows 10), which the program and Qt may import.
SYSTEM_DLLS = {
    "advapi32.dll", "authz.dll", "comdlg32.dll", "d3d9.dll", "d3d11.dll", "dwmapi.dll",
    "dwrite.dll", "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "mpr.dll", "msvcrt.dll",
    "netapi32.dll", "ole32.dll", "oleaut32.dll", "shcore.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "userenv.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll",
    "wtsapi32.dll",
}
# The API sets of Windows, resolved by the loader.
API_SET = re.compile(r"api-ms-win-[a-z0-9-]+\.dll")
OBJDUMP = "x86_64-w64-mingw32-objdump"


def files_in(folder):
    found = set()
    for root, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/"))
    return found


def headers(path):
    return subprocess.run([OBJDUMP, "-p", path], check=True, capture_output=True,
                          text=True).stdout


def check():
    folder, archive = sys.argv[1], sys.argv[2]
    found = {name for name in files_in(folder)
             if name in EXPECTED or not OTHER_TRANSLATIONS.fullmatch(name)}
    if found != EXPECTED:
        raise TestFailure(f"the folder holds {sorted(found)}; missing "
                          f"{sorted(EXPECTED - found)}, unexpected {sorted(found - EXPECTED)}")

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

    found = files_in(folder)
    shipped = {os.path.basename(name).lower() for name in found}
    for name in sorted(n for n in found if n.endswith((".exe", ".dll"))):
        for dll in re.findall(r"DLL Name: (\S+)", headers(os.path.join(folder, name))):
            lower = dll.lower()
            if lower not in shipped and lower not in SYSTEM_DLLS and not API_SET.fullmatch(lower):
                raise TestFailure(f"{name} imports {dll}, which the folder does not ship")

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
