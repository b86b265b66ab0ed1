#!/usr/bin/env python3
# Two virtual pads play a two-player game in the real window: Start pauses and continues, A drops bombs,
# D-pad and stick walk both players to the power-ups their bombs uncovered, Back shows the information screen.
import sys
import time

from harness import SCENE_BOX, changed, check, run, with_far_cage

# Each player beside a power-up block, walled off from the other's; an open corridor two rows below to hide in.
ARENA = ["WWWWWWWWWWW",
         "WP2W   W1pW",
         "W W W W W W",
         "W         W",
         "WWWWWWWWWWW"]
MAPS = {1: with_far_cage(ARENA)}


def game_seconds(game, since):
    """Game time stepped since console offset `since`, from the frame-rate lines that f held prints."""
    total = 0.0
    for line in game.console()[since:].splitlines():
        if line.startswith("t:"):
            rate = float(line[2:].split()[0])
            if rate > 0:
                total += 1.0 / rate
    return total


def wait_game_time(game, seconds, timeout=90):
    """Waits until the game itself has stepped `seconds`, however slowly the machine runs it."""
    start = len(game.console())
    deadline = time.time() + timeout
    while time.time() < deadline and game.process.poll() is None:
        if game_seconds(game, start) >= seconds:
            return True
        time.sleep(0.05)
    return False


def pads(game, *lines):
    for line in lines:
        game.command(line)


def tap(game, pad, button, count_line=None, count=0):
    pads(game, "button %d %s 1" % (pad, button))
    if count_line:
        check(game.wait_for_console(count_line, count), "pad %d's %s prints %s" % (pad, button, count_line))
    else:
        wait_game_time(game, 0.2)
    pads(game, "button %d %s 0" % (pad, button))
    time.sleep(0.3)


def test(game):
    check(game.wait_for_console("PRESS SPACEBAR TO CONTINUE"), "the start screen waits")
    pads(game, "plug", "plug")
    # Keys are held until the game shows it saw them: a slow frame must not miss a short press.
    game.xdotool("keydown", "2")
    check(game.wait_for_console("PRESS SPACEBAR TO CONTINUE", 2), "2 starts a two-player game behind the start screen")
    game.xdotool("keyup", "2")
    game.xdotool("keydown", "f")  # the frame-rate lines tell the test how much game time has passed
    try:
        tap(game, 1, "start")
        check(wait_game_time(game, 0.5), "pad 1's Start lets the game run")
        tap(game, 2, "start", "PRESS SPACEBAR TO CONTINUE", 3)
        paused_at = len(game.console())
        time.sleep(1.0)
        check(game_seconds(game, paused_at) == 0.0, "pad 2's Start paused it")
        tap(game, 2, "start")
        check(wait_game_time(game, 0.3), "and continues it")

        pads(game, "button 1 a 1", "button 2 a 1")
        wait_game_time(game, 0.1)
        pads(game, "button 1 a 0", "button 2 a 0", "button 1 dpdown 1", "stick 2 0 32767")
        wait_game_time(game, 1.0)  # the corridor's wall stops them two cells below their bombs
        pads(game, "button 1 dpdown 0", "stick 2 0 0")
        check(wait_game_time(game, 4.5), "4.5 s of game time: the bombs burst, the blocks sink away")
        check("fireRad" not in game.console() and "bombLimit" not in game.console(), "nothing collected yet")

        pads(game, "button 1 dpup 1", "stick 2 0 -32768")
        wait_game_time(game, 1.0)
        pads(game, "button 1 dpup 0", "stick 2 0 0", "button 1 dpright 1", "stick 2 -32768 0")
        check(game.wait_for_console("fireRad"), "pad 1 walks player 1 onto the fire-range power-up")
        check(game.wait_for_console("bombLimit"), "pad 2's stick walks player 2 onto the bomb-limit power-up")
        pads(game, "button 1 dpright 0", "stick 2 0 0")
        wait_game_time(game, 0.3)

        running = game.screenshot()
        tap(game, 1, "back", "PRESS SPACEBAR TO CONTINUE", 4)
        info = game.screenshot()
        check(changed(running, info, SCENE_BOX) > 0.5, "Back shows the information screen")
        tap(game, 1, "back")
        back = game.screenshot()
        check(changed(running, back, SCENE_BOX) < 0.1, "a second Back shows the game again")
    finally:
        game.xdotool("keyup", "f")

    pads(game, "pull 1", "pull 2")
    game.xdotool("keydown", "Escape")
    check(game.wait_exit(timeout=60) == 0, "Escape ends the game with status 0")
    console = game.console()
    words = ("pad", "joystick", "controller", "sdl")
    check(not [line for line in console.splitlines() if any(w in line.lower() for w in words)],
          "the pads printed nothing of their own")
    check(console.count("fireRad") == 1 and console.count("bombLimit") == 1, "each power-up was taken once")


if __name__ == "__main__":
    sys.exit(run(test, MAPS, program=sys.argv[2], commands=True))
