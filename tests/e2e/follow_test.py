#!/usr/bin/env python3
# The arrow keys move player 1 and the camera follows him: the maze slides the other way across the view,
# while the panel stays where it is.
import sys

from harness import (BAND_BOX, SCENE_BOX, changed, check, fraction, reddish, run, solid_grey_centre,
                     start_running, with_far_cage)

# Blocks only near the walls, so nothing stands in player 1's way round the middle.
ROOM = ["WWWWWWWWWWWWWWWWW",
        "W               W",
        "W B   B   B   B W",
        "W               W",
        "W               W",
        "W B     P     B W",
        "W               W",
        "W               W",
        "W               W",
        "W B   B   B   B W",
        "W               W",
        "WWWWWWWWWWWWWWWWW"]
MAPS = {1: with_far_cage(ROOM)}

# Round the middle of the view, where the camera's pivot is.
CENTRE = (275, 275, 325, 325)


def walk(game, key, before):
    """Walks player 1 with one arrow key; returns the new picture and how far the walls' centre moved."""
    game.hold([key], 0.6)
    after = game.screenshot()
    a, b = solid_grey_centre(before, SCENE_BOX), solid_grey_centre(after, SCENE_BOX)
    check(a is not None and b is not None, "the maze's walls are in view")
    dx, dy = b[0] - a[0], b[1] - a[1]
    print("%s: the walls moved by (%.1f, %.1f) px" % (key, dx, dy))
    check(fraction(after, CENTRE, reddish, step=1) > 0.005, "player 1 is still in the middle of the view")
    return after, dx, dy


def test(game):
    start_running(game)
    start = game.screenshot()
    check(fraction(start, CENTRE, reddish, step=1) > 0.005, "player 1 stands in the middle of the view")

    down, dx, dy = walk(game, "Down", start)
    check(dy <= -10 and abs(dx) < 5, "walking down slides the maze up the view: the camera follows")
    right, dx, dy = walk(game, "Right", down)
    check(dx <= -10 and abs(dy) < 5, "walking right slides the maze to the left")
    left, dx, dy = walk(game, "Left", right)
    check(dx >= 10 and abs(dy) < 5, "walking left slides it back to the right")
    check(changed(start, left, BAND_BOX) < 0.02, "the panel's band stays put")


if __name__ == "__main__":
    sys.exit(run(test, MAPS))
