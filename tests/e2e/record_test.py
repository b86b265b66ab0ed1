#!/usr/bin/env python3
# A game recorded in the real window (both players' keys, bombs, a death, a map change, mouse drags) replays
# headless to the same console output, byte for byte, and the same checksums; drawn again, it agrees too.
# Usage: record_test.py GAME_DIR FOLLOW   (FOLLOW: the kabumi_follow program, which watches the recording)
import os
import subprocess
import sys

from harness import Failure, Follower, check, run

MAP_ONE = ("WWWWWWWWWW\n"
           "WP  B  p W\n"
           "W WBW W WW\n"
           "W   1  B W\n"
           "WWWWWWWWWW\n"
           "WWW\n"
           "WEW X\n"
           "WWW\n")
MAP_TWO = ("WWWWWWW\n"
           "WP   pW\n"
           "WWWWWWW\n"
           "WEW\n"
           "WWW\n")
MAPS = {1: MAP_ONE, 2: MAP_TWO}
FOLLOW = sys.argv[2]


class Watcher(Follower):
    """The game's state, read from the recording as it grows."""

    def __init__(self, game, path):
        super().__init__(FOLLOW, path, game.folder)

    def wait(self, condition, what, game, limit=3000):
        """Waits until condition(state) holds, for at most limit drawn frames (a safety net, not a deadline)."""
        start = None
        while True:
            state = self.look()
            if condition(state):
                return state
            start = state["frames"] if start is None else start
            if state["frames"] - start > limit or game.process.poll() is not None:
                raise Failure("waited in vain for " + what)
            game.xdotool("sleep", "0.05")

    def press(self, game, key, condition, what):
        """Holds a key until the game shows its effect: a quick tap can fall between two slow frames."""
        game.xdotool("keydown", key)
        try:
            return self.wait(condition, what, game)
        finally:
            game.xdotool("keyup", key)


def test(game):
    path = os.path.join(game.folder, "game.rec")
    watcher = Watcher(game, path)
    check(game.wait_for_console("PRESS SPACEBAR TO CONTINUE"), "the start screen")
    watcher.press(game, "2", lambda s: s["two"], "a two-player game")
    watcher.press(game, "space", lambda s: not s["paused"], "the game running")
    game.drag(1, (300, 300), (340, 320))
    game.hold(["d", "Right"], 0.3)
    game.hold(["a"], 0.2)
    # Player 1 stands on his own bomb; player 2 leaves one and walks off.
    watcher.press(game, "Return", lambda s: any(b[3] == 1 for b in s["bombs"]), "player 1's bomb")
    watcher.press(game, "Tab", lambda s: any(b[3] == 2 for b in s["bombs"]), "player 2's bomb")
    game.hold(["s"], 0.5)
    watcher.wait(lambda s: s["p1"]["lives"] == 2, "player 1's death", game)
    game.drag(2, (300, 300), (300, 260))
    watcher.press(game, "Prior", lambda s: s["map"] == 2, "the next map (Page Up)")
    check(game.wait_for_console("map:2"), "the next map is announced")
    game.hold(["Right", "a"], 0.3)
    game.xdotool("keydown", "Escape")
    status = game.wait_exit()
    game.xdotool("keyup", "Escape")
    watcher.close()
    check(status == 0, "the recording game ends on Escape")

    live = open(game.console_path, "rb").read()
    checked = subprocess.run([os.path.join(GAME_DIR, "kabumi-demo"), "check", path], cwd=game.folder,
                             capture_output=True, timeout=300)
    print(checked.stderr.decode().strip())
    check(checked.returncode == 0, "check finds every checksum and console line the same")
    check(checked.stdout == live, "check prints the live console byte for byte (%d bytes)" % len(live))
    check(b"PRESS SPACEBAR" in live and b"map:2" in live, "the console holds the game's lines")

    timed = subprocess.run([os.path.join(GAME_DIR, "kabumi-demo"), "timedemo", path], cwd=game.folder,
                           capture_output=True, timeout=600, env=game.env)
    print(timed.stdout.decode().strip().splitlines()[-1])
    print(timed.stderr.decode().strip())
    check(timed.returncode == 0, "drawn again in the window, the game agrees with the recording")
    check(timed.stdout.decode().splitlines()[-1].endswith(")") and " frames/s " in timed.stdout.decode(),
          "timedemo ends with its frame rate")


GAME_DIR = sys.argv[1]
sys.exit(run(test, MAPS, program="kabumi-demo", args=["record", "game.rec"]))
