#!/usr/bin/python3
"""Тесмира heard through Orca, the screen reader, on a real X server (desktop_session.py and
orca_listener.py): what Orca says, read from its debug log, at each step a blind user takes with
the keyboard alone.

- Tab to the track bar and paging: each step speaks the address of the page shown, once, and
  nothing of the labels.
- Shift+Tab into the grid: the current cell, its value, column and row address.
- Moves in the grid: the new text of "Выделен байт …" after each move.
- A typed value and Enter: the editor named "Новое значение байта", then the cell with the new
  value and "Новое значение байта 41h".
- "Записать байт в файл" and "Записать страницу в файл" pressed with Space: the written cell as
  the file now holds it; the bytes on disk.
- The last page: a cell past the end of the file reads "за концом файла", on entering the grid
  and on moves.
- No event that Orca cannot present ("bad content sent to speak()").

The transcript is printed at the end.

Usage: orca_e2e.py PROGRAM
"""

import argparse
import os
import sys

from desktop_session import DesktopSession
from orca_listener import Orca
from tesmira_e2e import FIXTURE, Program, open_file, quit_program
from waiting import TestFailure, run, wait_equal, wait_for

WRITE_BYTE = "Записать байт в файл"
WRITE_PAGE = "Записать страницу в файл"
LABELS = ("Выделен байт", "Новое значение байта")


class Listener:
    """The program and Orca together: one key at a time, each step's speech apart."""

    def __init__(self, program, orca):
        self.program = program
        self.orca = orca
        self.steps = []  # (keys, mark before, mark after)

    def press(self, *keys):
        """Presses `keys` and returns the mark before them."""
        self.orca.wait_quiet()
        start = self.orca.mark()
        self.program.key(*keys)
        self.steps.append((" ".join(keys), start))
        return start

    def type(self, text):
        self.orca.wait_quiet()
        start = self.orca.mark()
        self.program.type(text)
        self.steps.append((f"type {text}", start))
        return start

    def hear(self, start, *texts, what):
        for text in texts:
            self.orca.wait_said(text, start, f"Orca to say {text!r} {what}")

    def step_speech(self, start):
        """What was said from `start` until Orca fell silent."""
        self.orca.wait_quiet()
        return self.orca.said(start)

    def transcript(self):
        lines = []
        marks = [start for _, start in self.steps] + [None]
        lines.append("[start] " + " | ".join(self.orca.said(0, marks[0])))
        for (keys, start), end in zip(self.steps, marks[1:]):
            lines.append(f"[{keys}] " + " | ".join(self.orca.said(start, end)))
        return "\n".join(lines)


def check_paging(listener):
    start = listener.press("Tab")
    listener.hear(start, "Положение в файле slider 0.", "000000h.", what="on the track bar")
    for key, address in (("Next", "000020h"), ("Next", "000040h"), ("Up", "000030h"),
                         ("End", "0003E0h"), ("Home", "000000h")):
        start = listener.press(key)
        listener.hear(start, address, what=f"after {key}")
        speech = listener.step_speech(start)
        if speech.count(address) != 1:
            raise TestFailure(f"{key} spoke the page's address {speech.count(address)} times: "
                              f"{speech}")
        if any(text.startswith(LABELS) for text in speech):
            raise TestFailure(f"paging with {key} spoke a label: {speech}")


def check_grid(listener, path):
    program = listener.program
    start = listener.press("shift+Tab")
    listener.hear(start, "Страница файла.", "D2, столбец 0, строка 000000h",
                  what="on entering the grid")
    start = listener.press("Right")
    listener.hear(start, "Выделен байт 000001h", what="after Right")
    start = listener.press("Right")
    listener.hear(start, "Выделен байт 000002h", what="after a second Right")
    start = listener.press("Down")
    listener.hear(start, "Выделен байт 000012h", what="after Down")

    start = listener.type("41")
    listener.hear(start, "Новое значение байта text.", what="when typing opens the editor")
    start = listener.press("Return")
    listener.hear(start, "41, столбец 2, строка 000010h", "Новое значение байта 41h",
                  what="after Enter")

    start = listener.press("Tab")
    listener.hear(start, "000000h.", what="on the track bar")
    start = listener.press("Tab")
    listener.hear(start, f"{WRITE_BYTE} push button.", what="on the write button")
    start = listener.press("space")
    listener.hear(start, "41, столбец 2, строка 000010h", what="after the byte write")
    expected = bytearray(FIXTURE)
    expected[0x12] = 0x41
    wait_equal(lambda: on_disk(path), bytes(expected), "the written byte on disk")

    start = listener.press("shift+Tab", "shift+Tab")
    listener.hear(start, "41, столбец 2, строка 000010h", what="back in the grid")
    start = listener.press("Right")
    listener.hear(start, "Выделен байт 000013h", what="after Right")
    start = listener.type("7F")
    start = listener.press("Return")
    listener.hear(start, "7F, столбец 3, строка 000010h", "Новое значение байта 7Fh",
                  what="after Enter")
    start = listener.press("Tab", "Tab", "Tab")
    listener.hear(start, f"{WRITE_PAGE} push button.", what="on the page write button")
    start = listener.press("space")
    listener.hear(start, "7F, столбец 3, строка 000010h", what="after the page write")
    expected[0x13] = 0x7F
    wait_equal(lambda: on_disk(path), bytes(expected), "the written page on disk")
    wait_equal(lambda: program.cell(2, 4), "7F", "the written cell")


def check_past_the_end(listener):
    start = listener.press("shift+Tab", "shift+Tab")
    listener.hear(start, "Положение в файле slider 0.", what="back on the track bar")
    start = listener.press("End")
    listener.hear(start, "0003E0h", what="after End")
    # The current cell, column 3 of the second row, is offset 3F3h; the file ends at 3E7h.
    start = listener.press("shift+Tab")
    listener.hear(start, "за концом файла, столбец 3, строка 0003F0h",
                  what="on entering the grid on the last page")
    # The first move reads the whole row, as Orca does when the row is new to it.
    start = listener.press("Left")
    listener.hear(start, "0003F0h.", "за концом файла.", "Выделен байт 0003F2h",
                  what="after Left past the end")
    start = listener.press("Left")
    listener.hear(start, "1 column header за концом файла.", "Выделен байт 0003F1h",
                  what="after a second Left past the end")


def on_disk(path):
    with open(path, "rb") as data:
        return data.read()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("program", help="the tesmira executable to test")
    args = parser.parse_args()

    with DesktopSession(failure_screenshot=os.path.abspath("orca-failure.png")) as session:
        path = os.path.join(session.env["HOME"], "проба.bin")
        with open(path, "wb") as fixture:
            fixture.write(FIXTURE)
        program = Program(session, [os.path.abspath(args.program)])
        open_file(program, path)
        wait_for(lambda: program.has_state(program.control(program.atspi.ROLE_TABLE),
                                           program.atspi.STATE_FOCUSED),
                 "the grid to hold the focus after opening")
        orca = Orca(session)
        listener = Listener(program, orca)
        try:
            orca.wait_said("table with 17 rows 18 columns.", 0, "Orca to present the grid")
            check_paging(listener)
            check_grid(listener, path)
            check_past_the_end(listener)
            errors = [line for line in orca.log() if "bad content sent to speak()" in line]
            if errors:
                raise TestFailure(f"Orca could not present {len(errors)} events: {errors[0]}")
        finally:
            print("What Orca said, step by step:")
            print(listener.transcript())
        quit_program(program)


if __name__ == "__main__":
    sys.exit(run(main))
