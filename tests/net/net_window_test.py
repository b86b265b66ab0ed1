# Two real game windows, each on its own Xvfb display, play one network game through the impairment proxy:
# keys reach them through XTEST, each player's moves show in the shared game, and both recordings agree.
# Usage: net_window_test.py GAME_DIR PROXY FOLLOW
import glob
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402
from net_ports import free_port  # noqa: E402
from harness import check, Failure  # noqa: E402

GAME_DIR, PROXY, FOLLOW = (os.path.abspath(a) for a in sys.argv[1:4])
LIMIT = harness.SAFETY_SECONDS


def shipped_maps():
    maps = {}
    for path in sorted(glob.glob(os.path.join(GAME_DIR, "maps", "*.map"))):
        with open(path) as f:
            maps[int(os.path.basename(path)[:2])] = f.read()
    return maps


def wait_until(what, condition):
    deadline = time.time() + LIMIT
    while time.time() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise Failure("waited in vain for " + what)


def play(host_display, join_display):
    maps = shipped_maps()
    host_port, proxy_port = free_port(), free_port()
    # A round trip of 60 ms with jitter, some loss and reordering.
    proxy = subprocess.Popen([PROXY, "--listen", str(proxy_port), "--to", str(host_port), "--delay", "30",
                              "--jitter", "10", "--loss", "3", "--reorder", "3", "--seed", "7", "--idle", "20"],
                             stdout=subprocess.DEVNULL)
    host = harness.Game(host_display, GAME_DIR, maps, program="kabumi-net",
                        args=["--host", str(host_port), "--record", "game.rec"])
    joiner = harness.Game(join_display, GAME_DIR, maps, program="kabumi-net",
                          args=["--join", "127.0.0.1:%d" % proxy_port, "--record", "game.rec"])
    games = (host, joiner)
    try:
        for game in games:
            game.wait_for_window()
        # The windows open first; the game and its recording begin once the two have shaken hands.
        host.wait_for_console("net: the other player joined")
        recording = os.path.join(host.folder, "game.rec")
        wait_until("the host's recording", lambda: os.path.exists(recording) and os.path.getsize(recording) > 100)
        follower = harness.Follower(FOLLOW, os.path.join(host.folder, "game.rec"), host.folder)
        world = wait_until("the two-player start screen in the host's recording",
                           lambda: (lambda w: w if w["two"] and w["paused"] else None)(follower.look()))
        check(world["map"] == 1, "both windows opened a two-player game on map 01")
        start1, start2 = world["p1"]["x"], world["p2"]["x"]
        # Space on the joiner's side starts the game for both.
        joiner.xdotool("key", "--window", joiner.window, "space")
        wait_until("the game to start", lambda: not follower.look()["paused"])
        check(True, "Space pressed in the joiner's window started the shared game")
        host.xdotool("keydown", "--window", host.window, "Right")
        joiner.xdotool("keydown", "--window", joiner.window, "Left")
        world = wait_until("both players to walk a cell",
                           lambda: (lambda w: w if w["p1"]["x"] > start1 + 1 and w["p2"]["x"] < start2 - 1 else None)(
                               follower.look()))
        host.xdotool("keyup", "--window", host.window, "Right")
        joiner.xdotool("keyup", "--window", joiner.window, "Left")
        check(True, "the host's Right moved player 1 and the joiner's Left player 2 (%.2f -> %.2f, %.2f -> %.2f)"
              % (start1, world["p1"]["x"], start2, world["p2"]["x"]))
        follower.close()
        host.xdotool("key", "--window", host.window, "Escape")
        for name, game in (("host", host), ("joiner", joiner)):
            status = game.process.wait(LIMIT)
            check(status == 0, "the %s ended with status 0 after the host's Escape" % name)
        a = open(os.path.join(host.folder, "game.rec"), "rb").read()
        b = open(os.path.join(joiner.folder, "game.rec"), "rb").read()
        check(a == b, "both windows wrote the same recording (%d bytes)" % len(a))
        replay = subprocess.run([os.path.join(GAME_DIR, "kabumi-demo"), "check", os.path.join(host.folder, "game.rec")],
                                cwd=GAME_DIR, capture_output=True, text=True, timeout=LIMIT)
        check(replay.returncode == 0, "kabumi-demo check replays it: " + replay.stderr.strip())
        lines = [l for l in host.console().splitlines() if not l.startswith("net: ")]
        check(replay.stdout.splitlines() == lines, "the replay prints the host's game lines")
    finally:
        for game in games:
            if game.process.poll() is None:
                game.process.kill()
                game.process.wait()
            game.console_file.close()
            shutil.rmtree(game.folder, ignore_errors=True)
        proxy.kill()
        proxy.wait()


def give_up_waiting(display):
    # A host nobody joins: its window answers meanwhile, and Escape ends the wait.
    host = harness.Game(display, GAME_DIR, shipped_maps(), program="kabumi-net", args=["--host", str(free_port())])
    try:
        host.wait_for_window()
        host.wait_for_console("net: hosting a game")
        host.xdotool("key", "--window", host.window, "Escape")
        status = host.process.wait(LIMIT)
        check(status == 0 and "net: stopped waiting for the other player" in host.console(),
              "Escape in a waiting host's window ends the wait with status 0 (%s)" % status)
    finally:
        if host.process.poll() is None:
            host.process.kill()
            host.process.wait()
        host.console_file.close()
        shutil.rmtree(host.folder, ignore_errors=True)


def main():
    for attempt in range(5):
        try:
            with harness.Display() as host_display, harness.Display() as join_display:
                play(host_display, join_display)
                give_up_waiting(host_display)
        except harness.DisplayLost as lost:
            # Another X server on this machine took a display away before a game opened it.
            print("a display was lost before a game opened it (%s): starting again" % lost)
            continue
        except Failure as failure:
            print("FAIL:", failure)
            return 1
        print("1 passed, 0 failed")
        return 0
    print("FAIL: five pairs of displays were lost")
    return 1


if __name__ == "__main__":
    sys.exit(main())
