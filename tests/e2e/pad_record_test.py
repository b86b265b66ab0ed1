#!/usr/bin/env python3
# kabumi-demo records a game played with a virtual pad in the real window: the pad's Start, cross and A are
# written as the keys they stand for (Space, the Right arrow, Enter), and kabumi-demo check replays the
# recording, every checksum matching, without reading a pad.
# Usage: pad_record_test.py GAME_DIR PAD_DEMO (kabumi-demo behind a main that plugs in virtual pads)
import os
import subprocess
import sys

from harness import check, run, with_far_cage
from pads_test import pads, tap, wait_game_time

ARENA = ["WWWWWWW",
         "WP    W",
         "WWWWWWW"]
MAPS = {1: with_far_cage(ARENA)}


def recorded_keys(data):
    """The characters and special keys a recording's key-down records hold (docs/RECORDINGS.md)."""
    at = 8 + 2
    at += 1 + data[at]

    def varint():
        nonlocal at
        value = shift = 0
        while True:
            byte = data[at]
            at += 1
            value |= (byte & 0x7f) << shift
            if not byte & 0x80:
                return value
            shift += 7

    def signed():
        v = varint()
        return (v >> 1) ^ -(v & 1)

    keys, specials = set(), set()
    sizes = {"l": 1, "C": 8, "E": 1}
    while at < len(data):
        kind = chr(data[at])
        at += 1
        if kind == "k":
            keys.add(data[at])
            at += 1
        elif kind == "s":
            specials.add(signed())
        elif kind in sizes:
            at += sizes[kind]
        elif kind in "tT":
            signed()
        elif kind == "b":
            for _ in range(4):
                signed()
        elif kind == "m":
            signed()
            signed()
        elif kind == "Q":
            at += 1
            signed()
        elif kind == "O":
            length = varint()
            at += length
        elif kind not in "UDF":
            raise ValueError("unknown record %r" % kind)
    return keys, specials


def test(game):
    check(game.wait_for_console("PRESS SPACEBAR TO CONTINUE"), "the recorder's game waits on its start screen")
    pads(game, "plug")
    tap(game, 1, "start")
    check(wait_game_time(game, 0.3), "the pad's Start lets the recorded game run")
    pads(game, "button 1 dpright 1")
    wait_game_time(game, 0.5)
    pads(game, "button 1 a 1")
    wait_game_time(game, 0.2)
    pads(game, "button 1 a 0", "button 1 dpright 0")
    wait_game_time(game, 0.2)
    pads(game, "pull 1")
    game.xdotool("keydown", "Escape")
    check(game.wait_exit(timeout=60) == 0, "Escape ends the recording with status 0")
    path = os.path.join(game.folder, "game.rec")
    with open(path, "rb") as f:
        keys, specials = recorded_keys(f.read())
    check(32 in keys and 13 in keys and 102 in specials,
          "the pad's Start, A and cross right are recorded as Space, Enter and the Right arrow")
    demo = os.path.join(os.path.abspath(sys.argv[1]), "kabumi-demo")
    replay = subprocess.run([demo, "check", path], cwd=game.folder, capture_output=True, text=True, timeout=300)
    print("  " + replay.stderr.strip())
    check(replay.returncode == 0, "kabumi-demo check replays the pad's game: every checksum matches")


if __name__ == "__main__":
    sys.exit(run(test, MAPS, program=sys.argv[2], args=("record", "game.rec"), commands=True))
