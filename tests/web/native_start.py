#!/usr/bin/env python3
# The desktop game's start screen on the shipped first map, saved as a PPM for the page's to be held against.
# Usage: native_start.py GAME_DIR MAP_DIR OUT.ppm
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import BANNER_BOX, check, dark_banner, fraction, run, yellowish  # noqa: E402

map_dir, out = sys.argv[2], sys.argv[3]
with open(os.path.join(map_dir, "01.map")) as f:
    MAPS = {1: f.read()}


def test(game):
    check(game.wait_for_console("PRESS SPACEBAR TO CONTINUE"), "the game waits for the space bar")
    start = game.wait_picture(lambda picture: fraction(picture, BANNER_BOX, dark_banner) > 0.4
                              and fraction(picture, BANNER_BOX, yellowish) > 0.005, "the start screen")
    start.save(out)
    print("saved", out)


sys.exit(run(test, MAPS))
