#!/usr/bin/env python3
"""Writes the battle arenas into data/arenas/: each is one quarter drawn here, mirrored left-right and
top-bottom, so the four starts (P top left, Q top right, q bottom left, p bottom right) see the same arena."""
import os
import sys

# Each quarter is the top-left corner up to and including the middle row and column. S is the start cell;
# the two cells beside it stay empty; '.' is a block drawn from the seeded pattern, digits hide power-ups.
ARENAS = [
    ("Courtyard", 0.80, [
        "WWWWWWWW",
        "WS  ....",
        "W W.W.W.",
        "W .1.2..",
        "W.W.W.W.",
        "W..2..1.",
        "W.W.W.W.",
    ]),
    ("Crossroads", 0.75, [
        "WWWWWWWW",
        "WS  ..1.",
        "W W.W.W ",
        "W ..2.. ",
        "W.W.W.W ",
        "W1.3..  ",
        "W       ",
    ]),
    ("Long Hall", 0.80, [
        "WWWWWWWWWW",
        "WS  ...1..",
        "W W.W.W.W.",
        "W .2..1...",
        "W.W.W.W.W.",
        "W...2..3..",
        "W.W.W.W.W.",
    ]),
    ("Rings", 0.80, [
        "WWWWWWWWW",
        "WS  .....",
        "W W.W.W..",
        "W ..1.2..",
        "W.W.WWWW.",
        "W.2.W.1..",
        "W.W.W.W..",
        "W...3....",
    ]),
    ("Garden", 0.55, [
        "WWWWWWWWW",
        "WS  ..1..",
        "W W W W .",
        "W .2..3..",
        "W.W W W .",
        "W..1..2..",
        "W.W W W W",
    ]),
    ("Fortress", 0.85, [
        "WWWWWWWWWW",
        "WS  W.....",
        "W W .W.W..",
        "W ..1....2",
        "WW.W.W.W..",
        "W...2..1..",
        "W.W.W.WW..",
        "W..3......",
    ]),
    ("Open Field", 0.45, [
        "WWWWWWW",
        "WS  .1.",
        "W W W .",
        "W .2...",
        "W.W W W",
        "W..1.. ",
    ]),
    ("The Great Maze", 0.85, [
        "WWWWWWWWWWW",
        "WS  .......",
        "W W.W.W.W.W",
        "W ..1...2..",
        "W.W.W.W.W.W",
        "W.2..3..1..",
        "W.W.WWW.W.W",
        "W...1......",
        "W.W.W.W.W.W",
    ]),
]


def pattern(seed, row, col):
    """A fixed hash of the cell: the same arena every run."""
    h = (seed * 2654435761 + row * 40503 + col * 9973) & 0xFFFFFFFF
    h ^= h >> 13
    h = (h * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return (h % 1000) / 1000.0


def arena(number, name, density, quarter):
    rows = len(quarter) * 2 - 1
    cols = len(quarter[0]) * 2 - 1
    cells = []
    for r in range(rows):
        qr = min(r, rows - 1 - r)
        line = ""
        for c in range(cols):
            qc = min(c, cols - 1 - c)
            ch = quarter[qr][qc]
            if ch == ".":
                ch = "B" if pattern(number, qr, qc) < density else " "
            if ch == "S":
                ch = {(True, True): "P", (True, False): "Q", (False, True): "q", (False, False): "p"}[
                    (r < rows // 2, c < cols // 2)]
            line += ch
        cells.append(line)
    return "< %02d - %s >\n" % (number, name) + "\n".join(cells) + "\n"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "arenas")
    os.makedirs(out, exist_ok=True)
    for number, (name, density, quarter) in enumerate(ARENAS, 1):
        with open(os.path.join(out, "%02d.map" % number), "w") as f:
            f.write(arena(number, name, density, quarter))


if __name__ == "__main__":
    main()
