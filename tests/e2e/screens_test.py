#!/usr/bin/env python3
# The start screen and its console lines, the space bar into the game, the information screen with an enemy and the
# exit, the computer's strength at the start banner's foot, and Escape.
import sys

from harness import (BANNER_BOX, SCENE_BOX, brightness, changed, check, dark_banner, fraction, run,
                     start_running, with_far_cage, yellowish)

ROOM = ["WWWWWWWWWWW",
        "W         W",
        "W  B   B  W",
        "W    P    W",
        "W  B 1 B  W",
        "W         W",
        "WWWWWWWWWWW"]
MAPS = {1: with_far_cage(ROOM)}

# Above the banner: the scene, dimmed by the screens' translucent surround.
ABOVE_BANNER = (40, 70, 560, 220)
# Below the banner, down to the panel's band: more of the scene.
BELOW_BANNER = (20, 394, 580, 490)
# The foot of the start banner, where the computer's strength shows.
BANNER_FOOT = (100, 340, 500, 388)
# The help screen's enemy beside its first lines on the left, the exit on the right.
ENEMY_FIGURE = (14, 42, 45, 72)
EXIT_FIGURE = (556, 42, 586, 72)


def purple(r, g, b):
    return r > 110 and b > 160 and g < 120


def portal(r, g, b):
    return g > r + 30 and b > r + 30


def strength_label(game):
    """Against the computer, 3 again on the start screen changes its strength: only the label at the banner's foot
    (and the panel's heading) changes; none of the maze around the banner is hidden by it."""
    for press in (1, 2):
        count = game.console().count("PRESS SPACEBAR TO CONTINUE")
        game.key("3")
        check(game.wait_for_console("PRESS SPACEBAR TO CONTINUE", count + 1), "3 starts a game against the computer")
        if press == 1:
            first = game.screenshot()
    second = game.screenshot()
    check(changed(first, second, BANNER_FOOT) > 0.02, "3 again changes the strength shown at the banner's foot")
    check(changed(first, second, BELOW_BANNER) == 0.0, "and nothing of the maze below the banner")
    check(changed(first, second, ABOVE_BANNER) == 0.0, "or above it")


def test(game):
    check(game.wait_for_console("PRESS SPACEBAR TO CONTINUE"), "start-up ends waiting for the space bar")
    console = game.console()
    clearing = console.find("Clearing Level")
    loading = console.find("\nLoading Level map!\n")
    echo = console.find("W    P    W")
    waiting = console.find("PRESS SPACEBAR TO CONTINUE")
    check(clearing >= 0, "console shows Clearing Level")
    check(loading > clearing, "then Loading Level map!")
    check(echo > loading and console.find("W  B 1 B  W") > echo, "then the map as it was read")
    check(waiting > echo, "then PRESS SPACEBAR TO CONTINUE")

    # Start-up prints its lines before the first frame is drawn: wait for the screen itself.
    start = game.wait_picture(lambda picture: fraction(picture, BANNER_BOX, dark_banner) > 0.4
                              and fraction(picture, BANNER_BOX, yellowish) > 0.005, "the start screen")
    check(fraction(start, BANNER_BOX, dark_banner) > 0.4, "the start banner lies across the middle")
    check(fraction(start, BANNER_BOX, yellowish) > 0.005, "with the game's name in gold on it")

    start_running(game)
    running = game.screenshot()
    check(changed(start, running, BANNER_BOX) > 0.3, "space takes the start banner away")
    check(fraction(running, BANNER_BOX, dark_banner) < fraction(start, BANNER_BOX, dark_banner) - 0.3,
          "the middle of the view shows the scene again")
    ratio = brightness(start, ABOVE_BANNER) / max(brightness(running, ABOVE_BANNER), 1.0)
    print("brightness behind the start screen / running:", round(ratio, 3))
    check(0.55 < ratio < 0.92, "the start screen had dimmed, not hidden, the scene around the banner")
    steady = game.screenshot()
    check(changed(running, steady, SCENE_BOX) < 0.02, "a running game with nobody moving draws a steady picture")

    game.key("F1")
    check(game.wait_for_console("PRESS SPACEBAR TO CONTINUE", count=2), "F1 pauses with its console line")
    info = game.screenshot()
    check(changed(running, info, SCENE_BOX) > 0.5, "F1 covers the view with the information screen")
    check(fraction(info, ENEMY_FIGURE, purple, step=1) > 0.2, "it shows an enemy beside the goal")
    check(fraction(info, EXIT_FIGURE, portal, step=1) > 0.2, "and the exit")
    check(changed(running, info, (20, 500, 580, 590)) > 0.3, "the information screen covers the panel too")

    game.key("F1")
    back = game.screenshot()
    check(changed(running, back, SCENE_BOX) < 0.03, "a second F1 shows the game again as it was")
    check(game.console().count("PRESS SPACEBAR TO CONTINUE") == 2, "leaving the information screen prints nothing")

    game.key("space")
    strength_label(game)

    clears = game.console().count("Clearing Level")
    status = game.quit()
    check(status == 0, "Escape ends the game with status 0 (got %r)" % status)
    console = game.console()
    check(console.count("Clearing Level") == clears + 1, "Escape empties the level once")
    check(console.rstrip().endswith("Clearing Level"), "and that is the last line")


if __name__ == "__main__":
    sys.exit(run(test, MAPS))
