#!/usr/bin/env python3
# Recordings a player can trust, each case against kabumi-demo record in the real window: a file that takes
# nothing, a disk that fills up, a kill, a lost display, a destroyed window; every file that results replays
# to its last whole frame, and a failed write shows in one line at once and in the exit status. Also: a still
# screen draws no faster than a display refreshes, and a quick tap of Escape ends the game.
# Usage: record_endings_test.py GAME_DIR [CASE...]
import os
import re
import subprocess
import sys
import time

from harness import Failure, check, run, sanitizer_env

MAPS = {1: ("WWWWWWWWW\n"
            "WP  B  pW\n"
            "W W1W W W\n"
            "W  B  E W\n"
            "WWWWWWWWW\n")}
GAME_DIR = os.path.abspath(sys.argv[1])
os.environ["KABUMI_GAME_DIR"] = GAME_DIR
DEMO = os.path.join(GAME_DIR, "kabumi-demo")
# A second of the start screen is at most a display's 60 refreshes; a little over for rounding at the ends.
STILL_RATE_LIMIT = 65.0
INCOMPLETE = 3


def wait_for(condition, what, game, seconds=300):
    """Waits until condition() holds; the limit only stops a hung game."""
    deadline = time.time() + seconds
    while not condition():
        if time.time() > deadline:
            raise Failure("waited in vain for " + what)
        time.sleep(0.1)


def checked(game, name="game.rec"):
    """kabumi-demo check of the recording in the run folder: exit status and its line on standard error."""
    result = subprocess.run([DEMO, "check", name], cwd=game.folder, capture_output=True, timeout=300)
    said = result.stderr.decode().strip()
    print("check:", said)
    return result.returncode, said


def start_playing(game):
    check(game.wait_for_console("PRESS SPACEBAR TO CONTINUE"), "the start screen")
    game.key("space")
    game.frames(10)


def replays_to_its_last_whole_frame(game):
    status, said = checked(game)
    check(status == 0, "the file replays without a difference")
    check("diverged" not in said, "no divergence is reported")


def case_still_screen(game):
    check(game.wait_for_console("PRESS SPACEBAR TO CONTINUE"), "the start screen")
    # The start screen for a while: every frame the recording holds is one the game drew.
    time.sleep(2.0)
    check(game.quit() == 0, "Escape ends the recording game")
    status, said = checked(game)
    check(status == 0, "the recording replays")
    found = re.search(r"(\d+) frames \((\d+) drawn\) over ([0-9.]+) s of play", said)
    check(found is not None, "check names the drawn frames and the seconds of play")
    drawn, seconds = int(found.group(2)), float(found.group(3))
    check(seconds >= 1.0, "%.1f s on the start screen" % seconds)
    rate = drawn / seconds
    check(rate <= STILL_RATE_LIMIT, "a still screen drew %.1f frames a second (at most %.0f)" % (rate, STILL_RATE_LIMIT))


def case_device_full(game):
    wait_for(lambda: "cannot write (No space left on device)" in game.errors(), "the line about /dev/full", game)
    check(game.errors().count("cannot write") == 1, "one line says the recording failed")
    start_playing(game)
    check(game.quit() == INCOMPLETE, "the exit status says the recording is incomplete")
    print(game.errors().strip())


def case_disk_fills_up(game):
    wait_for(lambda: "cannot write (File too large): the recording stops after frame" in game.errors(),
             "the line about the full disk", game)
    start_playing(game)
    check(game.process.poll() is None, "the game plays on")
    check(game.quit() == INCOMPLETE, "the exit status says the recording is incomplete")
    errors = game.errors()
    print(errors.strip())
    check(errors.count("cannot write") == 1, "the failure is said once")
    check(os.path.getsize(os.path.join(game.folder, "game.rec")) <= DISK_BYTES, "the file stays within the disk")
    status, said = checked(game)
    check(status == 0, "what was written replays")
    check("ends inside a frame" not in said, "the file ends at a whole frame, no torn frame after it")


def case_killed(game):
    start_playing(game)
    game.process.kill()
    game.wait_exit()
    replays_to_its_last_whole_frame(game)


def case_display_lost(game):
    start_playing(game)
    game.display.stop()
    status = game.wait_exit()
    check(status is not None and status != 0, "the game ends with its display (status %s)" % status)
    print(game.errors().strip()[-400:])
    replays_to_its_last_whole_frame(game)


def case_window_destroyed(game):
    start_playing(game)
    game.xdotool("windowkill", game.window)
    status = game.wait_exit()
    check(status is not None, "the game ends with its window")
    replays_to_its_last_whole_frame(game)


def case_escape_tap(game):
    check(game.wait_for_console("PRESS SPACEBAR TO CONTINUE"), "the start screen")
    # Pressed and let go at once: on a still screen both reach the game before its next frame reads the keys.
    game.xdotool("key", "--delay", "0", "Escape")
    status = game.wait_exit(120)
    check(status == 0, "a tap of Escape ends the game (status %s)" % status)
    check(game.console().endswith("Clearing Level\n"), "through the quit key")


# The disk of the full-disk case: the start-up and some frames fit, then a write fails with EFBIG.
DISK_BYTES = 4096
CASES = {
    "still_screen": (case_still_screen, "kabumi-demo", ["record", "game.rec"]),
    "device_full": (case_device_full, "kabumi-demo", ["record", "/dev/full"]),
    # bash sets the limit and ignores the signal a write past it sends; then the program runs as the harness
    # would start it (a sanitized build's preload included).
    "disk_fills_up": (case_disk_fills_up, "/bin/bash",
                      ["-c", "trap '' XFSZ; ulimit -f %d; exec env \"$@\" record game.rec" % (DISK_BYTES // 1024),
                       "bash"] + ["%s=%s" % item for item in sanitizer_env(DEMO).items()] + [DEMO]),
    "killed": (case_killed, "kabumi-demo", ["record", "game.rec"]),
    "display_lost": (case_display_lost, "kabumi-demo", ["record", "game.rec"]),
    "window_destroyed": (case_window_destroyed, "kabumi-demo", ["record", "game.rec"]),
    "escape_tap": (case_escape_tap, "kabumi-demo", ["record", "game.rec"]),
}

failed = []
for name in sys.argv[2:] or list(CASES):
    test, program, args = CASES[name]
    print("==== %s" % name, flush=True)
    if run(test, MAPS, program=program, args=args) != 0:
        failed.append(name)
print("failed cases: %s" % " ".join(failed) if failed else "all cases passed")
sys.exit(1 if failed else 0)
