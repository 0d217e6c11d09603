#!/usr/bin/python3
"""Тесмира for users of a screen reader and of the keyboard alone, and in the user's language,
on a real X server (desktop_session.py).

Read through AT-SPI, as Orca reads it: the names of the grid and the track bar; each cell's column
header (the header row's digit, "Адрес", "Текст") and row header (the row's address), also past
4 GiB; the address of the page that the track bar gives beside its number, and the event that
tells a screen reader when it changes. Driven with xdotool: F10 opens "Файл" and Escape closes it
with the focus back in the grid; F10, Down and Enter choose "Выход". The window's icon in every
installed size (xprop). Started once more under LANG=ru_RU.UTF-8 and under en_US.UTF-8: the open
dialog's cancel button reads "Отмена" and "Cancel".

Usage: accessibility_e2e.py PROGRAM
"""

import argparse
import os
import re
import subprocess
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from desktop_session import DesktopSession
from tesmira_e2e import Program, open_file, quit_program
from waiting import TestFailure, run, wait_equal, wait_for

GRID = "Страница файла"
TRACK_BAR = "Положение в файле"
COLUMN_HEADERS = ["Адрес"] + list("0123456789ABCDEF") + ["Текст"]
ICON_SIZES = [16, 32, 48, 64, 128, 256]

# A sparse file 256 bytes past 4 GiB: its last page starts at 1000000F0h, nine digits.
BIG_SIZE = 0x1_0000_0100
BIG_LAST_PAGE = 0x1_0000_00F0


# How the program's words reach a screen reader: a change of the focused object's description
# carrying the text (Qt 6.4), or an announcement (Qt 6.8, whose bridge sends them).
EVENTS = ("object:property-change:accessible-description", "object:announcement")


class DescriptionEvents:
    """The accessible-description changes that the program announces, as a screen reader
    receives them: the source's name and the text that came with the event."""

    def __init__(self):
        self.seen = []
        self._listener = Atspi.EventListener.new(self._record)
        for event in EVENTS:
            self._listener.register(event)

    def _record(self, event):
        try:
            # Orca speaks the text that comes with the event, not what a query returns later.
            self.seen.append((event.source.get_name(), event.any_data))
        except GLib.Error:
            pass

    def received(self):
        """Everything received so far; the events arrive through the main loop."""
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        return self.seen

    def close(self):
        for event in EVENTS:
            self._listener.deregister(event)


def grid(program):
    return program.control(program.atspi.ROLE_TABLE)


def cell_headers(program, row, col):
    """A cell's column and row header as a screen reader finds them from the cell: Qt 6.4 has no
    table-cell interface, so through the table, from the cell's index among its children."""
    table = grid(program).queryTable()
    index = table.getAccessibleAt(row, col).getIndexInParent()
    column_header = table.getColumnHeader(table.getColumnAtIndex(index))
    row_header = table.getRowHeader(table.getRowAtIndex(index))
    return (column_header.name if column_header else None,
            row_header.name if row_header else None)


def check_names(program):
    wait_equal(lambda: grid(program).name, GRID, "the grid's accessible name")
    wait_equal(lambda: program.slider().name, TRACK_BAR, "the track bar's accessible name")
    table = grid(program).queryTable()
    descriptions = [table.getColumnDescription(col) for col in range(18)]
    if descriptions != COLUMN_HEADERS:
        raise TestFailure(f"the column descriptions are {descriptions}")
    headers = [cell_headers(program, 5, col)[0] for col in range(18)]
    if headers != COLUMN_HEADERS:
        raise TestFailure(f"the column headers of row 5's cells are {headers}")


def check_page_addresses(program, events, start, announced=True):
    """Rows 1 to 16 headed by their addresses, which the address cells show; the track bar
    describing the page start and, when it has the focus, having announced it."""
    address = f"{start:06X}h"
    wait_equal(lambda: program.slider().description, address,
               "the track bar's description: the page's address")
    if announced:
        wait_for(lambda: (TRACK_BAR, address) in events.received(),
                 f"the track bar to announce its new description {address}")
    elif (TRACK_BAR, address) in events.received():
        raise TestFailure(f"the track bar announced {address} without the focus")
    table = grid(program).queryTable()
    expected = [f"{start + 16 * row:06X}h" for row in range(16)]
    wait_equal(lambda: [program.cell(row, 0) for row in range(1, 17)], expected,
               "the address column")
    rows = [table.getRowDescription(row) for row in range(1, 17)]
    if rows != expected:
        raise TestFailure(f"the row descriptions are {rows}, expected {expected}")
    for row, col in ((1, 1), (1, 17), (9, 0), (16, 16)):
        headers = cell_headers(program, row, col)
        wanted = (COLUMN_HEADERS[col], expected[row - 1])
        if headers != wanted:
            raise TestFailure(f"cell ({row}, {col}) is headed by {headers}, expected {wanted}")
    # The cells still read their own texts.
    if table.getAccessibleAt(1, 0).name != expected[0]:
        raise TestFailure(f"the first address cell reads {table.getAccessibleAt(1, 0).name!r}")


def check_reading(program, path):
    check_names(program)
    events = DescriptionEvents()
    try:
        open_file(program, path, BIG_SIZE)
        check_page_addresses(program, events, 0, announced=False)
        program.key("Tab")
        wait_for(lambda: program.has_state(program.slider(), program.atspi.STATE_FOCUSED),
                 "the track bar to take the focus on Tab")
        program.key("End")
        wait_equal(program.slider_value, BIG_LAST_PAGE, "the track bar at the last page")
        check_page_addresses(program, events, BIG_LAST_PAGE)
        program.key("Prior")
        check_page_addresses(program, events, BIG_LAST_PAGE - 0x20)
    finally:
        events.close()


def menu_shown(program, item):
    entry = program.find(program.control(program.atspi.ROLE_MENU_ITEM, "Файл"),
                         program.atspi.ROLE_MENU_ITEM, item)
    return entry is not None and program.has_state(entry, program.atspi.STATE_SHOWING)


def check_menu_key(program):
    program.key("shift+Tab")
    wait_for(lambda: program.has_state(grid(program), program.atspi.STATE_FOCUSED),
             "the grid to take the focus on Shift+Tab")
    program.key("F10")
    wait_for(lambda: menu_shown(program, "Открыть"), "F10 to open the menu Файл")
    program.key("Escape")
    wait_for(lambda: not menu_shown(program, "Открыть"), "Escape to close the menu")
    wait_for(lambda: program.has_state(grid(program), program.atspi.STATE_FOCUSED),
             "the focus back in the grid after Escape")


def check_icon(program):
    window = program.focus()
    # xprop cuts long properties unless told a length.
    shown = subprocess.run(["xprop", "-len", "100000000", "-id", window, "_NET_WM_ICON"],
                           env=program.session.env, capture_output=True, text=True).stdout
    sizes = [(int(width), int(height))
             for width, height in re.findall(r"Icon \((\d+) x (\d+)\)", shown)]
    if sizes != [(size, size) for size in ICON_SIZES]:
        raise TestFailure(f"the window's icon has the sizes {sizes}, expected {ICON_SIZES}")


def quit_with_keys(program):
    program.focus()
    program.key("F10")
    wait_for(lambda: menu_shown(program, "Выход"), "F10 to open the menu Файл")
    program.key("Down", "Down", "Return")
    wait_for(lambda: program.process.poll() is not None, "F10, Down, Down, Enter to quit")
    if program.process.returncode != 0:
        raise TestFailure(f"the program ended with code {program.process.returncode}, not 0")


def check_language(session, executable, lang, cancel):
    """The open dialog's cancel button in the language of `lang`."""
    program = Program(session, [executable], env={"LANG": lang}, log_name=f"program-{lang}.log")
    wait_equal(program.caption, "Тесмира", f"the caption under {lang}")
    program.focus()
    program.key("F10", "Return")
    dialog = wait_for(lambda: program.top_levels(program.atspi.ROLE_DIALOG),
                      f"the open dialog under {lang}")[0]
    buttons = wait_for(lambda: program.names(program.atspi.ROLE_PUSH_BUTTON, dialog),
                       f"the dialog's buttons under {lang}")
    if cancel not in buttons:
        raise TestFailure(f"under {lang} the open dialog's buttons are {buttons}, expected "
                          f"{cancel!r} among them")
    program.click(program.find(dialog, program.atspi.ROLE_PUSH_BUTTON, cancel))
    wait_for(lambda: not program.top_levels(program.atspi.ROLE_DIALOG),
             f"the open dialog to close on {cancel!r}")
    wait_equal(program.caption, "Тесмира", f"the caption after cancelling, under {lang}")
    quit_program(program)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("program", help="the tesmira executable to test")
    args = parser.parse_args()
    executable = os.path.abspath(args.program)

    with DesktopSession(failure_screenshot=os.path.abspath("accessibility-failure.png")) as session:
        path = os.path.join(session.env["HOME"], "диск.img")
        with open(path, "wb") as image:
            image.truncate(BIG_SIZE)
        program = Program(session, [executable])
        check_icon(program)
        check_reading(program, path)
        check_menu_key(program)
        quit_with_keys(program)

        check_language(session, executable, "ru_RU.UTF-8", "Отмена")
        check_language(session, executable, "en_US.UTF-8", "Cancel")


if __name__ == "__main__":
    sys.exit(run(main))
