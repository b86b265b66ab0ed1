#!/usr/bin/env python3
# Mouse drags: the left button turns and tilts the camera within its limits, the middle button zooms,
# the right button does nothing, dragging back returns the view, and the wheel zooms in steps.
import sys

from harness import SCENE_BOX, changed, check, run, scaled_difference, start_running, with_far_cage

ROOM = ["WWWWWWWWWWWWW",
        "W           W",
        "W  B  B  B  W",
        "W           W",
        "W  B  P  B  W",
        "W           W",
        "W  B  B  B  W",
        "W           W",
        "WWWWWWWWWWWWW"]
MAPS = {1: with_far_cage(ROOM)}

LEFT, MIDDLE, RIGHT = 1, 2, 3
SAME = 0.03  # at most this share of pixels may differ for two pictures of one view


def test(game):
    start_running(game)
    home = game.screenshot()

    game.drag(LEFT, (200, 300), (230, 300))
    turned = game.screenshot()
    check(changed(home, turned, SCENE_BOX) > 0.1, "a left drag to the right turns the view")
    game.drag(LEFT, (300, 300), (270, 300))
    check(changed(home, game.screenshot(), SCENE_BOX) < SAME, "dragging back the same way restores it")

    game.drag(LEFT, (100, 300), (400, 300))
    far = game.screenshot()
    game.drag(LEFT, (100, 300), (200, 300))
    check(changed(far, game.screenshot(), SCENE_BOX) < SAME, "the turn stops at its limit")
    check(changed(home, far, SCENE_BOX) > 0.1, "and that limit is a turned view")
    game.drag(LEFT, (400, 300), (360, 300))
    check(changed(home, game.screenshot(), SCENE_BOX) < SAME, "40 pixels back from the limit is straight again")

    game.drag(LEFT, (300, 300), (300, 250))
    tilted = game.screenshot()
    check(changed(home, tilted, SCENE_BOX) > 0.1, "a left drag upwards tilts the view")
    game.drag(LEFT, (300, 250), (300, 300))
    check(changed(home, game.screenshot(), SCENE_BOX) < SAME, "and down again restores it")

    game.drag(MIDDLE, (300, 200), (300, 320))
    near = game.screenshot()
    check(changed(home, near, SCENE_BOX) > 0.1, "a middle drag downwards zooms")
    magnified = scaled_difference(home, near, 2.5, SCENE_BOX)
    unscaled = changed(home, near, SCENE_BOX, step=4)
    print("zoomed view against the old one magnified 2.5 times: %.3f, unmagnified: %.3f" % (magnified, unscaled))
    check(magnified < unscaled * 0.7, "the view came nearer: the scene looks magnified")
    game.drag(MIDDLE, (300, 320), (300, 200))
    check(changed(home, game.screenshot(), SCENE_BOX) < SAME, "a middle drag back up restores the distance")

    game.drag(RIGHT, (100, 100), (500, 500))
    check(changed(home, game.screenshot(), SCENE_BOX) < SAME, "a right drag changes nothing")

    # The wheel: three notches towards the screen come nearer, three back restore the distance.
    for _ in range(3):
        game.xdotool("click", "--window", game.window, "4")
    wheeled = game.screenshot()
    check(changed(home, wheeled, SCENE_BOX) > 0.1, "the wheel zooms")
    check(scaled_difference(home, wheeled, 10.0 / 7.0, SCENE_BOX) < changed(home, wheeled, SCENE_BOX, step=4) * 0.7,
          "the wheel brought the view nearer: the scene looks magnified")
    for _ in range(3):
        game.xdotool("click", "--window", game.window, "5")
    check(changed(home, game.screenshot(), SCENE_BOX) < SAME, "three notches back restore the distance")


if __name__ == "__main__":
    sys.exit(run(test, MAPS))
