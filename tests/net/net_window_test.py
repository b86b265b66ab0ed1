# Two real game windows, each on its own Xvfb display, play one network game through the impairment proxy:
# keys reach them through XTEST, each player's moves show in the shared game, and both recordings agree.
# The windows say what is happening: the address to give while waiting, the seat and round trip during play,
# the room's code through the relay server, and why a game ended, held until a key with the same exit status.
# An Escape pressed while a game calls the server again is kept until the line is back.
# Usage: net_window_test.py GAME_DIR PROXY FOLLOW SERVER FAULTS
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

GAME_DIR, PROXY, FOLLOW, SERVER, FAULTS = (os.path.abspath(a) for a in sys.argv[1:6])
LIMIT = harness.SAFETY_SECONDS

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
from relay_members import Server  # noqa: E402

# The window's inks, as the screenshots give them back.
def GOLD(r, g, b):
    return r > 200 and g > 160 and b < 130


def RED(r, g, b):
    return r > 200 and g < 140 and b < 120


def PLAYER_1(r, g, b):
    return r < 150 and g > 160 and b > 220


# Regions of the 600 x 600 window: the waiting screen's first address or room code, the end screen's title
# (below the waiting screen's) and its heading, and the lag mark at the top right of the maze's view.
ADDRESS = (100, 174, 500, 194)
ROOM_CODE = (60, 172, 540, 204)
END_TITLE = (200, 76, 400, 94)
END_HEADING = (40, 202, 560, 228)
LAG_MARK = (380, 62, 580, 84)


def picture_until(game, what, condition):
    """Screenshots (the waiting and end screens run no frames) until condition holds; a Failure at the limit."""
    deadline = time.time() + LIMIT
    while True:
        picture = game.screenshot(settle=0)
        if condition(picture):
            return picture
        if time.time() > deadline or game.process.poll() is not None:
            raise Failure("the window never showed " + what)
        time.sleep(0.2)


def end_screen(ink):
    return lambda p: harness.fraction(p, END_TITLE, GOLD) > 0.05 and harness.fraction(p, END_HEADING, ink) > 0.04


def held_until_a_key(game, name, ink, status, what):
    """The end screen stays (the program goes on) until a key, then the program ends with its status."""
    picture_until(game, what, end_screen(ink))
    time.sleep(1.0)
    check(game.process.poll() is None and end_screen(ink)(game.screenshot(settle=0)),
          "the %s's window shows %s and holds it" % (name, what))
    game.xdotool("key", "--window", game.window, "space")
    got = game.process.wait(LIMIT)
    check(got == status, "a key closes the %s's window, which ends with status %d (%s)" % (name, status, got))


def close_games(games):
    """Ends what still runs of the games (None: one never started) and removes their run folders."""
    for game in games:
        if game is None:
            continue
        if game.process.poll() is None:
            game.process.kill()
            game.process.wait()
        game.console_file.close()
        shutil.rmtree(game.folder, ignore_errors=True)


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
        picture_until(host, "its seat and round trip over the game", lambda p: harness.fraction(p, LAG_MARK, PLAYER_1) > 0.02)
        check(True, "the host's window marks its seat, player 1, and the round trip over the game")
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
        status = host.process.wait(LIMIT)
        check(status == 0, "the host's window closed at its Escape with status 0 (%s)" % status)
        joiner.wait_for_console("net: the other player left the game")
        held_until_a_key(joiner, "joiner", GOLD, 0, "that the other player left")
        a = open(os.path.join(host.folder, "game.rec"), "rb").read()
        b = open(os.path.join(joiner.folder, "game.rec"), "rb").read()
        check(a == b, "both windows wrote the same recording (%d bytes)" % len(a))
        replay = subprocess.run([os.path.join(GAME_DIR, "kabumi-demo"), "check", os.path.join(host.folder, "game.rec")],
                                cwd=GAME_DIR, capture_output=True, text=True, timeout=LIMIT)
        check(replay.returncode == 0, "kabumi-demo check replays it: " + replay.stderr.strip())
        lines = [l for l in host.console().splitlines() if not l.startswith("net: ")]
        check(replay.stdout.splitlines() == lines, "the replay prints the host's game lines")
    finally:
        close_games(games)
        proxy.kill()
        proxy.wait()


def give_up_waiting(display):
    # A host nobody joins: its window answers meanwhile, and Escape ends the wait.
    host = harness.Game(display, GAME_DIR, shipped_maps(), program="kabumi-net", args=["--host", str(free_port())])
    try:
        host.wait_for_window()
        host.wait_for_console("net: hosting a game")
        picture_until(host, "the address to give", lambda p: harness.fraction(p, ADDRESS, GOLD) > 0.05)
        check(True, "the waiting host's window shows an address of this machine to give")
        host.xdotool("key", "--window", host.window, "Escape")
        status = host.process.wait(LIMIT)
        check(status == 0 and "net: stopped waiting for the other player" in host.console(),
              "Escape in a waiting host's window ends the wait with status 0 (%s)" % status)
    finally:
        close_games([host])


def refused_through_the_server(host_display, join_display):
    # A room on the relay server: its creator's window shows the code; a partner of another protocol version
    # is refused, and his window says so until a key, ending with status 5 as before.
    server = Server(SERVER)
    maps = shipped_maps()
    host = harness.Game(host_display, GAME_DIR, maps, program="kabumi-net",
                        args=["--server", "127.0.0.1:%d" % server.port])
    odd = None
    try:
        host.wait_for_window()
        host.wait_for_console("net: room ")
        code = [l for l in host.console().splitlines() if l.startswith("net: room ")][0].split()[2]
        picture_until(host, "the room's code", lambda p: harness.fraction(p, ROOM_CODE, GOLD) > 0.05)
        check(True, "the room's creator's window shows the code %s" % code)
        odd = harness.Game(join_display, GAME_DIR, maps, program=FAULTS,
                           args=["--server", "127.0.0.1:%d" % server.port, "--room", code, "--announce-protocol", "99"])
        odd.wait_for_window()
        odd.wait_for_console("net: refused: ")
        held_until_a_key(odd, "refused partner", RED, 5, "the refusal")
        host.xdotool("key", "--window", host.window, "Escape")
        status = host.process.wait(LIMIT)
        check(status == 0, "the creator, still waiting after the refusal, stops at Escape with status 0 (%s)" % status)
    finally:
        close_games([host, odd])
        server.stop()


def watcher_of_another_build(host_display, join_display):
    # A watcher whose build differs from the room creator's is refused by the start the creator sent: his
    # window says why until a key, with status 5, and the players play on.
    server = Server(SERVER)
    address = "127.0.0.1:%d" % server.port
    host = harness.Game(host_display, GAME_DIR, shipped_maps(), program="kabumi-net", args=["--server", address])
    joiner = watcher = None
    try:
        host.wait_for_window()
        if not host.wait_for_console("net: room "):
            raise Failure("no room for the watcher")
        code = [l for l in host.console().splitlines() if l.startswith("net: room ")][0].split()[2]
        # (the joiner's window shares the creator's display, so nothing covers the watcher's)
        joiner = harness.Game(host_display, GAME_DIR, shipped_maps(), program="kabumi-net",
                              args=["--server", address, "--room", code])
        joiner.wait_for_window()
        if not host.wait_for_console("net: the other player joined"):
            raise Failure("the room's game never began")
        watcher = harness.Game(join_display, GAME_DIR, shipped_maps(), program=FAULTS,
                               args=["--server", address, "--room", code, "--watch", "--announce-build", "1234"])
        watcher.wait_for_window()
        if not watcher.wait_for_console("net: refused: the two sides were built from different versions"):
            raise Failure("the watcher of another build was not refused")
        held_until_a_key(watcher, "watcher of another build", RED, 5, "the refusal")
        check(host.process.poll() is None and joiner.process.poll() is None,
              "the players play on past the refused watcher")
    finally:
        close_games([host, joiner, watcher])
        server.stop()


def escape_while_calling_again(host_display, join_display):
    # The joiner's line to the server is cut; his Escape while his game calls the server again is kept: once the
    # line is back the other side hears he left, and both end with the same recording.
    server = Server(SERVER)
    maps = shipped_maps()
    proxy_port = free_port()
    proxy_command = [PROXY, "--listen", str(proxy_port), "--to", str(server.port), "--idle", "60"]
    proxy = subprocess.Popen(proxy_command, stdout=subprocess.DEVNULL)
    host = harness.Game(host_display, GAME_DIR, maps, program="kabumi-net",
                        args=["--server", "127.0.0.1:%d" % server.port, "--record", "game.rec"])
    joiner = None
    try:
        host.wait_for_window()
        host.wait_for_console("net: room ")
        code = [l for l in host.console().splitlines() if l.startswith("net: room ")][0].split()[2]
        joiner = harness.Game(join_display, GAME_DIR, maps, program="kabumi-net",
                              args=["--server", "127.0.0.1:%d" % proxy_port, "--room", code, "--record", "game.rec"])
        joiner.wait_for_window()
        if not joiner.wait_for_console("net: joined the game at "):
            raise Failure('no line: net: joined the game at ')
        proxy.kill()
        proxy.wait()
        if not joiner.wait_for_console("net: lost the connection to the server; calling it again"):
            raise Failure('no line: net: lost the connection to the server; calling it again')
        joiner.xdotool("key", "--window", joiner.window, "Escape")
        proxy = subprocess.Popen(proxy_command, stdout=subprocess.DEVNULL)
        status = joiner.process.wait(LIMIT)
        check(status == 0 and "net: back in room " in joiner.console() and "net: left the game" in joiner.console(),
              "the Escape pressed while calling the server again ends the joiner's game once back, status 0 (%s)"
              % status)
        if not host.wait_for_console("net: the other player left the game"):
            raise Failure('no line: net: the other player left the game')
        held_until_a_key(host, "room's creator", GOLD, 0, "that the other player left")
        a = open(os.path.join(host.folder, "game.rec"), "rb").read()
        b = open(os.path.join(joiner.folder, "game.rec"), "rb").read()
        check(a == b, "after the Escape while calling again both wrote the same recording (%d bytes)" % len(a))
    finally:
        close_games([host, joiner])
        proxy.kill()
        proxy.wait()
        server.stop()


def main():
    for attempt in range(5):
        try:
            with harness.Display() as host_display, harness.Display() as join_display:
                play(host_display, join_display)
                give_up_waiting(host_display)
                refused_through_the_server(host_display, join_display)
                escape_while_calling_again(host_display, join_display)
                watcher_of_another_build(host_display, join_display)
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
