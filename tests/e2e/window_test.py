#!/usr/bin/env python3
# The window's own keys and the settings the game remembers: F11 and Alt+Enter fill the screen and give the
# window back, with dark bars beside the square view; the volume, the camera's distance and full screen come
# back in the next game from the settings file, and a damaged line is reported in one line and ignored, the file
# kept beside the new one.
import os
import subprocess
import sys
import time

from harness import (SAFETY_SECONDS, SCREEN, WINDOW, Failure, Game, Image, check, press_until, run, start_running,
                     with_far_cage)

ROOM = ["WWWWWWW",
        "W     W",
        "W  P  W",
        "W     W",
        "WWWWWWW"]
MAPS = {1: with_far_cage(ROOM)}
SCREEN_SIZE = tuple(int(v) for v in SCREEN.split("x")[:2])


def window_values(game):
    out = game.xdotool("getwindowgeometry", "--shell", game.window).stdout
    return {k: int(v) for k, v in (line.split("=", 1) for line in out.split()) if k in ("X", "Y", "WIDTH", "HEIGHT")}


def geometry(game):
    values = window_values(game)
    return values["WIDTH"], values["HEIGHT"]


def wait_size(game, size, what):
    deadline = time.time() + SAFETY_SECONDS
    while geometry(game) != size and time.time() < deadline:
        game.frames(1)
    check(geometry(game) == size, "%s: the window is %dx%d" % ((what,) + size))


def grab(game):
    """The window's pixels as a function of window coordinates. Without a window manager the full-screen
    window may sit partly off the screen; the picture holds only its visible part."""
    game.frames(3)
    shot = subprocess.run(["import", "-window", game.window, "-depth", "8", "ppm:-"], env=game.env,
                          capture_output=True, timeout=SAFETY_SECONDS)
    if shot.returncode != 0:
        raise Failure("screenshot failed")
    picture = Image(shot.stdout)
    values = window_values(game)
    left, top = max(0, -values["X"]), max(0, -values["Y"])
    return lambda x, y: picture.at(x - left, y - top) if 0 <= x - left < picture.width and \
        0 <= y - top < picture.height else None


def dark(pixel):
    return max(pixel) < 40


def place(game):
    values = window_values(game)
    return values["X"], values["Y"]


def full_screen_keys(game):
    wait_size(game, (WINDOW, WINDOW), "at start")
    start = place(game)
    for keys in (["F11"], ["alt+Return"]):
        game.xdotool("key", *keys)
        wait_size(game, SCREEN_SIZE, keys[0] + " fills the screen")
        check(place(game) == (0, 0), keys[0] + ": the window covers the screen exactly, at %d, %d" % place(game))
        pixel = grab(game)
        width, height = SCREEN_SIZE
        bar = (width - height) // 2
        seen = [pixel(x, y) for x in (2, bar - 3, width - bar + 2, width - 3) for y in (5, height // 2, height - 5)]
        seen = [p for p in seen if p is not None]
        check(len(seen) >= 3 and all(dark(p) for p in seen), "the bars beside the square view are dark")
        check(not dark(pixel(width // 2, height // 2)), "the view is not")
        game.xdotool("key", *keys)
        wait_size(game, (WINDOW, WINDOW), keys[0] + " again gives the window back")
        check(place(game) == start, keys[0] + " again: where it was, at %d, %d" % place(game))


def next_game(game):
    """Another game on the same display, with the same settings folder."""
    game_dir = os.environ.get("KABUMI_GAME_DIR") or sys.argv[1]
    other = Game(game.display, game_dir, MAPS, config=game.config)
    other.wait_for_window()
    other.hold_f()
    check(other.wait_for_console("PRESS SPACEBAR TO CONTINUE"), "the next game starts")
    return other


def test(game):
    start_running(game)
    settings = os.path.join(game.config, "kabumi", "settings")
    check(not os.path.exists(settings), "nothing changed, no settings file")
    full_screen_keys(game)
    press_until(game, "plus", "Volume:200/255")
    press_until(game, "plus", "Volume:210/255")
    game.xdotool("click", "--window", game.window, "5")  # the wheel, away from the view
    game.xdotool("key", "F11")
    wait_size(game, SCREEN_SIZE, "full screen")
    check(game.quit() == 0, "Escape ends the game")
    with open(settings) as f:
        text = f.read()
    print(text)
    for line in ("volume 220", "camera-distance 22.0", "fullscreen yes", "computer normal"):
        check(line in text.splitlines(), "the settings file remembers " + line)

    second = next_game(game)
    try:
        wait_size(second, SCREEN_SIZE, "the remembered full screen")
        press_until(second, "minus", "Volume:220/255")
        check("Ignoring" not in second.console(), "a good file is read in silence")
        second.xdotool("key", "F11")
        wait_size(second, (WINDOW, WINDOW), "F11 in the next game")
        check(second.quit() == 0, "Escape ends the next game")
    finally:
        second.close()
    with open(settings) as f:
        text = f.read()
    check("volume 210" in text and "fullscreen no" in text, "the next game's changes are kept too")

    with open(settings, "w") as f:
        f.write("volume loud\n")
    third = next_game(game)
    try:
        line = "Ignoring line 1 of the settings file %s: volume must be a whole number from 0 to 255, not \"loud\"" % settings
        check(third.wait_for_console(line), "a damaged line is reported in one line")
        wait_size(third, (WINDOW, WINDOW), "and the game starts as it was built")
        press_until(third, "plus", "Volume:200/255")
        kept = "The settings file %s held what the game could not read: kept as %s.old" % (settings, settings)
        check(third.wait_for_console(kept), "the first change keeps the damaged file beside the new one")
        with open(settings + ".old") as f:
            check(f.read() == "volume loud\n", "as it was")
    finally:
        third.close()


if __name__ == "__main__":
    sys.exit(run(test, MAPS))
