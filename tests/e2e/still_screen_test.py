#!/usr/bin/env python3
# The game program's idle waits for the display's next refresh on a still screen, and only there: the start
# screen and a pause wait, the running game never does. The game runs behind a main that only watches the wait.
import sys

from harness import check, run, start_running, with_far_cage

MAPS = {1: with_far_cage(["WWWWW", "W P W", "WWWWW"])}
WAIT = "still screen: a wait of"


def waits(game, since=0):
    return [line for line in game.console()[since:].splitlines() if line.startswith(WAIT)]


def test(game):
    check(game.wait_for_console(WAIT, 5), "the start screen waits for the refresh")
    check(all(line.endswith("the clock paused") for line in waits(game)), "while the clock is paused")
    start_running(game)
    mark = game.mark()
    game.frames(30)
    check(waits(game, mark) == [], "the running game never waits")
    game.key("space")
    check(game.wait_for_console("PRESS SPACEBAR TO CONTINUE", 2), "Space pauses")
    mark = game.mark()
    game.frames(5)
    check(len(waits(game, mark)) >= 3, "the pause waits again")
    check(game.quit() == 0, "Escape ends the game")


if __name__ == "__main__":
    sys.exit(run(test, MAPS, program=sys.argv[2]))
