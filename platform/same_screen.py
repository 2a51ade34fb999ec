#!/usr/bin/env python3
"""Compares two screens captured by `tmux capture-pane -e -p`, cell by cell.

Usage: same_screen.py BEFORE AFTER

Every cell must show the same glyph in the same colours and blink; a
blank's foreground does not show, so it is not compared. tmux leaves out
the trailing cells of a row that were only erased, so a cell that only one
capture has must be a blank there. Prints the first differences and exits
1 when there are any.
"""
import re
import sys

SGR_OR_GLYPH = re.compile(r"\x1b\[([0-9;]*)m|(.)")


def cells(path):
    """{(row, col): (glyph, foreground or None for a blank, background, blink)}"""
    with open(path, encoding="utf-8") as f:
        rows = f.read().split("\n")
    fg, bg, blink = 39, 49, False
    found = {}
    for row, line in enumerate(rows[:25]):
        col = 0
        for m in SGR_OR_GLYPH.finditer(line):
            if m.group(2) is None:
                for part in (m.group(1) or "0").split(";"):
                    x = int(part or 0)
                    if x == 0:
                        fg, bg, blink = 39, 49, False
                    elif x == 5:
                        blink = True
                    elif x == 25:
                        blink = False
                    elif 30 <= x <= 39 or 90 <= x <= 97:
                        fg = x
                    elif 40 <= x <= 49:
                        bg = x
                continue
            glyph = m.group(2)
            found[(row, col)] = (glyph, None if glyph == " " else fg, bg, blink)
            col += 1
    return found


def main():
    before, after = cells(sys.argv[1]), cells(sys.argv[2])
    differences = []
    for at in sorted(set(before) | set(after)):
        a, b = before.get(at), after.get(at)
        if a is None or b is None:
            if (a or b)[0] != " ":
                differences.append((at, a, b))
        elif a != b:
            differences.append((at, a, b))
    for (row, col), a, b in differences[:5]:
        print(f"row {row + 1}, column {col + 1}: {a} then {b}")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
