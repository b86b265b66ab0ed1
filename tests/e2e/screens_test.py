#!/usr/bin/env python3
# The start screen and its console lines, the space bar into the game, the information screen, and Escape.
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
    check(changed(running, info, (20, 500, 580, 590)) > 0.3, "the information screen covers the panel too")

    game.key("F1")
    back = game.screenshot()
    check(changed(running, back, SCENE_BOX) < 0.03, "a second F1 shows the game again as it was")
    check(game.console().count("PRESS SPACEBAR TO CONTINUE") == 2, "leaving the information screen prints nothing")

    clears = game.console().count("Clearing Level")
    status = game.quit()
    check(status == 0, "Escape ends the game with status 0 (got %r)" % status)
    console = game.console()
    check(console.count("Clearing Level") == clears + 1, "Escape empties the level once")
    check(console.rstrip().endswith("Clearing Level"), "and that is the last line")


if __name__ == "__main__":
    sys.exit(run(test, MAPS))
