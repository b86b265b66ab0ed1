#!/usr/bin/env python3
# Real key events through the X server's test extension, with the modifier state a keyboard gives them: a key
# let go after Ctrl or Shift changed its character, or while another window had the focus, must not stay held;
# presses stay case-exact (R restarts, r does not).
import subprocess
import sys
import time

from harness import SCENE_BOX, SAFETY_SECONDS, Failure, changed, check, press_until, run, with_far_cage

# Player 2 beside a corner to hide in from his own bomb (one cell left, one up); player 1 behind a wall.
ROOM = ["WWWWWWWW",
        "W   W  W",
        "W p W PW",
        "WWWWWWWW"]
MAPS = {1: with_far_cage(ROOM)}

# Player 2's lives in the panel, and the little room as a two-player game frames this wide map.
P2_LIVES_BOX = (96, 510, 136, 530)
ROOM_BOX = (235, 265, 365, 335)


def frames_with_f(game, count=3):
    game._wait_lines(game.mark(), count, "frames")


def no_frame_rate_after_release(game, what):
    """With every key up, the frame-rate print must stop: after a command key that acted in a later frame than
    the release, no frame-rate line may follow."""
    press_until(game, "period", "FOV:95")
    press_until(game, "comma", "FOV:90")
    after = game.console()[game.console().rindex("FOV:90"):]
    check("av:" not in after, "f is let go " + what)


def sequence(game, *steps):
    """xdotool key steps with three frames between them; f is held around them to count the frames."""
    for step in steps:
        game.xdotool(*step.split())
        frames_with_f(game)


def test(game):
    check(game.wait_for_console("PRESS SPACEBAR TO CONTINUE"), "start screen")
    game.key("2")
    check(game.wait_for_console("PRESS SPACEBAR TO CONTINUE", 2), "a two-player game waits for the space bar")
    game.key("space")
    game.wait_game_time(2.5)

    # f held (since the start), Ctrl pressed, f let go: its release arrives as Ctrl+F (code 6).
    sequence(game, "keydown ctrl")
    game.xdotool("keyup", "f")
    game.xdotool("keyup", "ctrl")
    game.f_held = False
    no_frame_rate_after_release(game, "after Ctrl changed its release")

    # f held while the keyboard goes to another window, let go there, and back to the game.
    other = subprocess.Popen(["xev", "-name", "kabumi-other", "-geometry", "100x100+800+10"], env=game.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.time() + SAFETY_SECONDS
        found = []
        while not found and time.time() < deadline:
            found = game.xdotool("search", "--name", "^kabumi-other$").stdout.split()
            time.sleep(0.1)
        check(bool(found), "another window opens")
        game.hold_f()
        frames_with_f(game)
        game.xdotool("windowfocus", "--sync", found[0])
        game.xdotool("keyup", "f")
        game.f_held = False
        game.xdotool("mousemove", 400, 400)
        game.xdotool("windowfocus", "--sync", game.window)
        no_frame_rate_after_release(game, "after it went up in another window")
    finally:
        other.kill()
        other.wait()

    # Tab held, Shift pressed, Tab let go: the release arrives as no key at all. Player 2 dropped one bomb
    # and hides; a Tab left held would drop the next at his feet once the first has burst, and it would
    # cost him a life.
    game.hold_f()
    before = game.screenshot()
    dropped = game.mark()
    sequence(game, "keydown Tab", "keydown shift", "keyup Tab", "keyup shift")
    game.hold(["a"], 0.4)
    game.hold(["w"], 0.4)
    hidden = game.screenshot(settle=0)
    game.wait_game_time(4.5, dropped)
    burst = game.screenshot(settle=0)
    game.wait_game_time(7.5, dropped)
    later = game.screenshot()
    gone = changed(hidden, burst, ROOM_BOX, step=1)
    print("change from the hiding place to after the burst: %.4f" % gone)
    check(gone > 0.002, "player 2 dropped a bomb, and it burst")
    check(changed(before, later, P2_LIVES_BOX, step=1) < 0.02, "player 2 still has all his lives: Tab was let go")
    check(changed(burst, later, SCENE_BOX, step=1) < 0.01, "nothing more happened after the burst")

    # Presses stay exact: r does nothing, R (with Shift) restarts the map.
    loads = game.console().count("Loading Level map!")
    game.key("r")
    press_until(game, "period", "FOV:95")
    check(game.console().count("Loading Level map!") == loads, "r does not restart")
    game.key("R")
    check(game.wait_for_console("Loading Level map!", loads + 1), "R restarts the map")


if __name__ == "__main__":
    sys.exit(run(test, MAPS))
