"""Headless network games through the relay server on 127.0.0.1, the joiner behind the impairment proxy, and one
whose creator is flooded with empty datagrams: both sides end with the same recording, which kabumi-demo
replays; a wrong code is refused with a line.
A caller who joins the room and never says hello is let go by the creator, and the real joiner takes his seat.
Usage: relay_game_test.py KABUMI_SERVER GAME_DIR PROXY RELAY_MEMBER"""
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

from relay_members import Lines, Server, UdpMember, free_udp_tcp_port

# Seats kept for a restart go to a folder of this run's own, never the player's.
os.environ["XDG_STATE_HOME"] = tempfile.mkdtemp(prefix="kabumi-relay-game-state-")
# No test reads the player's own settings.
os.environ["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="kabumi-relay-game-config-")

server_program, GAME_DIR, PROXY = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
member_program = sys.argv[4]
NET = os.path.join(GAME_DIR, "kabumi-net")
DEMO = os.path.join(GAME_DIR, "kabumi-demo")
SPEED = 3  # the peers play three times faster than 60 frames a second; the proxy's delays are in that time too
HUNG = 240

failures = []


def check(condition, message):
    print(("ok: " if condition else "FAILED: ") + message, flush=True)
    if not condition:
        failures.append(message)


def peer(args, record, seed, extra=(), env=None):
    return subprocess.Popen([NET] + args + ["--headless", "--script", str(seed), "--speed", str(SPEED),
                                            "--record", record] + list(extra),
                            cwd=GAME_DIR, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)


def finish(process):
    try:
        process.wait(timeout=HUNG)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    return process.returncode


def game_lines(lines):
    return [line for line in lines if not line.startswith("net: ")]


def flood_empty(port, stop):
    """Datagrams of no bytes at 127.0.0.1:port, about 3,000 a second, until stop is set."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        while not stop.is_set():
            for _ in range(30):
                s.sendto(b"", ("127.0.0.1", port))
            time.sleep(0.01)


def relayed_game(server, work, name, seed, impairment, flood=False):
    host_rec, join_rec = os.path.join(work, name + "_host.rec"), os.path.join(work, name + "_join.rec")
    host = peer(["--server", "127.0.0.1:%d" % server.port], host_rec, seed, ["--quit-after", "1500"])
    host_lines = Lines(host.stdout, "the room's creator")
    code = host_lines.wait(r"^net: room (\S+) http://127\.0\.0\.1:%d/\?room=(\S+)$" % server.port)
    check(code.group(1) == code.group(2), "%s: the line gives the code and the link with it" % name)
    stop = threading.Event()
    if flood:
        # The creator's own UDP port, as the server saw it: a stranger who learnt it floods it.
        creator = server.lines.wait(r"^room %s created by udp 127\.0\.0\.1:(\d+)," % code.group(1))
        threading.Thread(target=flood_empty, args=(int(creator.group(1)), stop), daemon=True).start()
    proxy_port = free_udp_tcp_port()
    proxy = subprocess.Popen([PROXY, "--listen", str(proxy_port), "--to", str(server.port), "--seed", str(seed),
                              "--idle", "5"] + impairment, stdout=subprocess.DEVNULL)
    joiner = peer(["--server", "127.0.0.1:%d" % proxy_port, "--room", code.group(1).lower()], join_rec, seed)
    join_lines = Lines(joiner.stdout, "the joiner")
    hs, js = finish(host), finish(joiner)
    stop.set()
    finish(proxy)
    check(hs == 0 and js == 0, "%s: both sides end with status 0 after the creator's Escape (%s, %s)" % (name, hs, js))
    if hs != 0 or js != 0:
        print("\n".join(host_lines.seen[-5:] + join_lines.seen[-5:]), host.stderr.read(), joiner.stderr.read())
        return
    host_lines.wait(r"^net: left the game$", timeout=5)
    join_lines.wait(r"^net: the other player left the game$", timeout=5)
    host_bytes, join_bytes = open(host_rec, "rb").read(), open(join_rec, "rb").read()
    check(len(host_bytes) > 10000 and host_bytes == join_bytes,
          "%s: both sides wrote the same recording (%d and %d bytes)" % (name, len(host_bytes), len(join_bytes)))
    check(game_lines(host_lines.seen) == game_lines(join_lines.seen),
          "%s: both sides printed the same game lines" % name)
    replay = subprocess.run([DEMO, "check", host_rec], cwd=GAME_DIR, capture_output=True, text=True, timeout=HUNG)
    check(replay.returncode == 0, "%s: kabumi-demo check replays the recording (%s)" % (name, replay.stderr.strip()))
    server.lines.wait(r"room %s closed" % code.group(1))


def same_recordings(name, paths):
    recordings = [open(path, "rb").read() for path in paths]
    check(len(recordings[0]) > 10000 and all(r == recordings[0] for r in recordings),
          "%s: every side wrote the same recording (%s bytes)" % (name, ", ".join(str(len(r)) for r in recordings)))


def late_watcher(server, work):
    """A watcher who comes once the game is well under way starts from frame 0, catches up and follows."""
    host_rec, join_rec, watch_rec = (os.path.join(work, "watched_%s.rec" % side) for side in ("host", "join", "watch"))
    host = peer(["--server", "127.0.0.1:%d" % server.port], host_rec, 51, ["--quit-after", "3600"])
    host_lines = Lines(host.stdout, "the room's creator")
    code = host_lines.wait(r"^net: room (\S+) ").group(1)
    joiner = peer(["--server", "127.0.0.1:%d" % server.port, "--room", code], join_rec, 51)
    join_lines = Lines(joiner.stdout, "the joiner")
    # Under way: the game runs 20 s at the very least (3,600 frames three times faster than 60 a second).
    server.lines.wait(r"took seat 1 of room %s" % code)
    join_lines.wait(r"^net: in room ")
    time.sleep(1.5)
    watcher = peer(["--server", "127.0.0.1:%d" % server.port, "--room", code.lower(), "--watch"], watch_rec, 0)
    watch_lines = Lines(watcher.stdout, "the watcher")
    watch_lines.wait(r"^net: watching room %s on 127\.0\.0\.1 port %d$" % (code, server.port))
    hs, js, ws = finish(host), finish(joiner), finish(watcher)
    check(hs == 0 and js == 0 and ws == 0, "late watcher: all three end with status 0 (%s, %s, %s)" % (hs, js, ws))
    if hs or js or ws:
        print("\n".join(host_lines.seen[-5:] + join_lines.seen[-5:] + watch_lines.seen[-5:]), watcher.stderr.read())
        return
    same_recordings("late watcher", [host_rec, join_rec, watch_rec])
    # (pending() adds what came since to seen)
    watch_lines.pending()
    host_lines.pending()
    watched, played = game_lines(watch_lines.seen), game_lines(host_lines.seen)
    check(watched == played, "late watcher: the watcher printed the players' game lines")
    if watched != played:
        import difflib
        print("\n".join(difflib.unified_diff(played, watched, "player", "watcher", lineterm="", n=1)))
    server.lines.wait(r"room %s closed" % code)


def dropped_player_comes_back(server, work):
    """The joiner's line to the server is cut (its proxy killed) and mended within 30 s: the game goes on."""
    host_rec, join_rec = os.path.join(work, "back_host.rec"), os.path.join(work, "back_join.rec")
    host = peer(["--server", "127.0.0.1:%d" % server.port], host_rec, 61, ["--quit-after", "2400"])
    host_lines = Lines(host.stdout, "the room's creator")
    code = host_lines.wait(r"^net: room (\S+) ").group(1)
    proxy_port = free_udp_tcp_port()
    proxy_command = [PROXY, "--listen", str(proxy_port), "--to", str(server.port), "--idle", "60"]
    proxy = subprocess.Popen(proxy_command, stdout=subprocess.DEVNULL)
    joiner = peer(["--server", "127.0.0.1:%d" % proxy_port, "--room", code], join_rec, 61)
    join_lines = Lines(joiner.stdout, "the joiner")
    join_lines.wait(r"^net: in room ")
    time.sleep(1.5)
    proxy.kill()
    proxy.wait()
    host_lines.wait(r"^net: the other player's connection was lost, waiting up to 30 s for him to come back$")
    join_lines.wait(r"^net: lost the connection to the server; calling it again for up to 30 s$")
    proxy = subprocess.Popen(proxy_command, stdout=subprocess.DEVNULL)
    join_lines.wait(r"^net: back in room %s$" % code)
    host_lines.wait(r"^net: the other player is back$")
    hs, js = finish(host), finish(joiner)
    proxy.kill()
    proxy.wait()
    check(hs == 0 and js == 0, "a dropped player comes back: both end with status 0 (%s, %s)" % (hs, js))
    if hs or js:
        print("\n".join(host_lines.seen[-8:] + join_lines.seen[-8:]), host.stderr.read(), joiner.stderr.read())
        return
    same_recordings("a dropped player comes back", [host_rec, join_rec])
    server.lines.wait(r"udp 127\.0\.0\.1:\d+ came back to seat 1 of room %s$" % code)


def restarted_player_comes_back(server, work, who):
    """One side's program is killed mid-game and started again with the room's command: it takes its seat back
    with the token it kept, catches up from frame 0 and plays on; both recordings are the same. who: "joiner" or
    "creator" (who gives --room with his own room's code when he starts again)."""
    name = "a restarted %s" % who
    records = {side: os.path.join(work, "restart_%s_%s.rec" % (who, side)) for side in ("creator", "joiner")}
    state = tempfile.mkdtemp(prefix="kabumi-relay-state-")
    env = dict(os.environ, XDG_STATE_HOME=state, XDG_CONFIG_HOME=tempfile.mkdtemp(prefix="kabumi-relay-config-"))
    # The side that stays ends the game once the other is back; the side that restarts keeps its seat's file.
    ends = ["--quit-after", "2400"]
    creator = peer(["--server", "127.0.0.1:%d" % server.port], records["creator"], 71,
                   ends if who == "joiner" else [], env=env if who == "creator" else None)
    creator_lines = Lines(creator.stdout, "the room's creator")
    code = creator_lines.wait(r"^net: room (\S+) ").group(1)
    command = ["--server", "127.0.0.1:%d" % server.port, "--room", code]
    joiner = peer(command, records["joiner"], 71, ends if who == "creator" else [],
                  env=env if who == "joiner" else None)
    joiner_lines = Lines(joiner.stdout, "the joiner")
    joiner_lines.wait(r"^net: joined the game at ")
    leaving, staying, staying_lines = (creator, joiner, joiner_lines) if who == "creator" else \
        (joiner, creator, creator_lines)
    seat_file = os.path.join(state, "kabumi", "rooms", code)
    for _ in range(600):
        if os.path.exists(seat_file) or leaving.poll() is not None:
            break
        time.sleep(0.05)
    check(os.path.exists(seat_file), "%s: the seat is kept in a file of the player's own" % name)
    check(os.stat(seat_file).st_mode & 0o077 == 0 if os.path.exists(seat_file) else False,
          "%s: only its owner may read the seat file" % name)
    leaving.kill()
    leaving.wait()
    staying_lines.wait(r"^net: the other player's connection was lost, waiting up to 30 s for him to come back$")
    again = peer(command, records[who], 72, env=env)
    again_lines = Lines(again.stdout, "the %s started again" % who)
    again_lines.wait(r"^net: back in room %s$" % code)
    again_lines.wait(r"^net: catching up with the game from its first frame$")
    again_lines.wait(r"^net: caught up at frame \d+; playing on$")
    staying_lines.wait(r"^net: the other player is back$")
    ss, rs = finish(staying), finish(again)
    check(ss == 0 and rs == 0, "%s comes back: both end with status 0 (%s, %s)" % (name, ss, rs))
    if ss or rs:
        print("\n".join(staying_lines.seen[-8:] + again_lines.seen[-8:]), staying.stderr.read(), again.stderr.read())
        return
    same_recordings("%s comes back" % name, [records["creator"], records["joiner"]])
    replay = subprocess.run([DEMO, "check", records[who]], cwd=GAME_DIR, capture_output=True, text=True,
                            timeout=HUNG)
    check(replay.returncode == 0, "%s: kabumi-demo check replays the recording (%s)" % (name, replay.stderr.strip()))
    check(game_lines(again_lines.seen) == game_lines(staying_lines.seen),
          "%s printed the game's lines from its first frame, as the other side did" % name)
    check(not os.path.exists(seat_file), "%s: the seat file goes once the game has ended" % name)
    seat = 0 if who == "creator" else 1
    server.lines.wait(r"udp 127\.0\.0\.1:\d+ caught up in seat %d of room %s$" % (seat, code))


def silent_caller(server, work):
    host_rec, join_rec = os.path.join(work, "silent_host.rec"), os.path.join(work, "silent_join.rec")
    host = peer(["--server", "127.0.0.1:%d" % server.port], host_rec, 41, ["--quit-after", "600"])
    host_lines = Lines(host.stdout, "the room's creator")
    code = host_lines.wait(r"^net: room (\S+) ").group(1)
    silent = UdpMember(member_program, server)
    try:
        check(silent.join(code) == "room 1 2 %s" % code and silent.receive() == "joined 0",
              "a silent caller takes the room's second seat")
        host_lines.wait(r"^net: a caller said nothing for \d+ s; waiting for the other player$")
        check(silent.receive() == "closed 10", "the creator lets the silent caller go, and the server tells him")
        joiner = peer(["--server", "127.0.0.1:%d" % server.port, "--room", code], join_rec, 41)
        hs, js = finish(host), finish(joiner)
        check(hs == 0 and js == 0, "the real joiner then takes the seat and the game ends normally (%s, %s)" % (hs, js))
        same = hs == 0 and js == 0 and open(host_rec, "rb").read() == open(join_rec, "rb").read()
        check(same, "after a silent caller: both sides wrote the same recording")
    finally:
        silent.close()


def wrong_code(server, work):
    joiner = peer(["--server", "127.0.0.1:%d" % server.port, "--room", "ACDE-FHJK-MNPR"],
                  os.path.join(work, "wrong.rec"), 1)
    lines = Lines(joiner.stdout, "a joiner with a wrong code")
    lines.wait(r"^net: the server refused: no room has that code$")
    status = finish(joiner)
    check(status == 3, "a wrong code: the joiner says the server refused it and ends with status 3 (%s)" % status)
    check(not os.path.exists(os.path.join(work, "wrong.rec")), "a wrong code: no recording is left")


def main():
    work = tempfile.mkdtemp(prefix="kabumi-relay-game-")
    server = Server(server_program, "--joins-per-second", "100", "--join-burst", "100")
    try:
        relayed_game(server, work, "clean", 31, [])
        relayed_game(server, work, "round_trip_150_loss_5", 32,
                     ["--delay", "25", "--jitter", "7", "--loss", "5", "--duplicate", "2", "--reorder", "2"])
        relayed_game(server, work, "creator_flooded_with_empty_datagrams", 33, [], flood=True)
        late_watcher(server, work)
        dropped_player_comes_back(server, work)
        for who in ("joiner", "creator"):
            restarted_player_comes_back(server, work, who)
        silent_caller(server, work)
        wrong_code(server, work)
    finally:
        status = server.stop()
    check(status == 0, "the server ends cleanly (%s)" % status)
    if failures:
        print("failed: " + "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
