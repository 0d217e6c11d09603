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
from orca_listener import Orca, check_no_other_orca, plain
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
        """Presses `keys` (or types the text of a "type:" key) and returns the mark before."""
        self.orca.wait_quiet()
        start = self.orca.mark()
        if len(keys) == 1 and keys[0].startswith("type:"):
            self.program.type(keys[0][len("type:"):])
        else:
            self.program.key(*keys)
        self.steps.append((" ".join(keys), start))
        return start

    def hear(self, start, *texts, what):
        for text in texts:
            self.orca.wait_said(text, start, f"Orca to say {text!r} {what}")

    def walk(self, steps):
        """Takes each step, (keys, texts Orca has to say after them, what the step is)."""
        for keys, texts, what in steps:
            start = self.press(*keys)
            self.hear(start, *texts, what=what)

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
        times = [plain(utterance) for utterance in speech].count(address)
        if times != 1:
            raise TestFailure(f"{key} spoke the page's address {times} times: {speech}")
        if any(text.startswith(LABELS) for text in speech):
            raise TestFailure(f"paging with {key} spoke a label: {speech}")


def check_grid(listener, path):
    byte_written = "41, столбец 2, строка 000010h"
    listener.walk([
        (["shift+Tab"], ["Страница файла.", "D2, столбец 0, строка 000000h"],
         "on entering the grid"),
        (["Right"], ["Выделен байт 000001h"], "after Right"),
        (["Right"], ["Выделен байт 000002h"], "after a second Right"),
        (["Down"], ["Выделен байт 000012h"], "after Down"),
        (["type:41"], ["Новое значение байта text."], "when typing opens the editor"),
        (["Return"], [byte_written, "Новое значение байта 41h"], "after Enter"),
        (["Tab"], ["000000h."], "on the track bar"),
        (["Tab"], [f"{WRITE_BYTE} push button."], "on the write button"),
        (["space"], [byte_written], "after the byte write"),
    ])
    expected = bytearray(FIXTURE)
    expected[0x12] = 0x41
    wait_equal(lambda: on_disk(path), bytes(expected), "the written byte on disk")

    page_written = "7F, столбец 3, строка 000010h"
    listener.walk([
        (["shift+Tab", "shift+Tab"], [byte_written], "back in the grid"),
        (["Right"], ["Выделен байт 000013h"], "after Right"),
        (["type:7F"], [], "typing"),
        (["Return"], [page_written, "Новое значение байта 7Fh"], "after Enter"),
        (["Tab", "Tab", "Tab"], [f"{WRITE_PAGE} push button."], "on the page write button"),
        (["space"], [page_written], "after the page write"),
    ])
    expected[0x13] = 0x7F
    wait_equal(lambda: on_disk(path), bytes(expected), "the written page on disk")
    wait_equal(lambda: listener.program.cell(2, 4), "7F", "the written cell")


def check_past_the_end(listener):
    # The current cell, column 3 of the second row, is offset 3F3h there; the file ends at 3E7h.
    # The first move in the grid reads the whole row, as Orca does when the row is new to it.
    listener.walk([
        (["shift+Tab", "shift+Tab"], ["Положение в файле slider 0."], "back on the track bar"),
        (["End"], ["0003E0h"], "after End"),
        (["shift+Tab"], ["за концом файла, столбец 3, строка 0003F0h"],
         "on entering the grid on the last page"),
        (["Left"], ["0003F0h.", "за концом файла.", "Выделен байт 0003F2h"],
         "after Left past the end"),
        (["Left"], ["1 column header за концом файла.", "Выделен байт 0003F1h"],
         "after a second Left past the end"),
    ])


def on_disk(path):
    with open(path, "rb") as data:
        return data.read()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("program", help="the tesmira executable to test")
    args = parser.parse_args()

    # Before the session starts, so that the one line says it all.
    check_no_other_orca()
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
            orca.close()
        quit_program(program)


if __name__ == "__main__":
    sys.exit(run(main))
