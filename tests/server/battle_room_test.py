"""Battles of up to four seats through the relay server on 127.0.0.1, every player a headless kabumi-net:
three players and a computer, one player behind the impairment proxy (delay, loss, duplicates, reordering),
end with the same recording on every side, which kabumi-demo replays; a creator who starts with the players
there gives the empty online seat to the computer and lets a latecomer go; a member of another build is
refused alone while the one already there stays, and the next one takes the freed seat; a game of two whose
creator plays with corner help is played with it on both sides; one player whose world goes wrong stops all.
Usage: battle_room_test.py KABUMI_SERVER GAME_DIR PROXY FAULTS (kabumi-net with the tests' faults)"""
import os
import subprocess
import sys
import tempfile

from relay_members import Lines, Server, free_udp_tcp_port

server_program, GAME_DIR, PROXY = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
FAULTS = os.path.abspath(sys.argv[4])
NET = os.path.join(GAME_DIR, "kabumi-net")
DEMO = os.path.join(GAME_DIR, "kabumi-demo")
SPEED = 3  # the players play three times faster than 60 frames a second; the proxy's delays are in that time too
HUNG = 240
ENV = dict(os.environ, XDG_CONFIG_HOME=tempfile.mkdtemp(prefix="kabumi-battle-room-config-"),
           XDG_STATE_HOME=tempfile.mkdtemp(prefix="kabumi-battle-room-state-"))

failures = []


def check(condition, message):
    print(("ok: " if condition else "FAILED: ") + message, flush=True)
    if not condition:
        failures.append(message)


def player(args, record, seed, program=NET):
    process = subprocess.Popen([program] + args + ["--headless", "--script", str(seed), "--speed", str(SPEED),
                                                   "--record", record],
                               cwd=GAME_DIR, env=ENV, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return process, Lines(process.stdout, " ".join(args[:2]) + " " + os.path.basename(record))


def finish(process):
    try:
        process.wait(timeout=HUNG)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    return process.returncode


def game_lines(lines):
    """Every line the side printed but the network layer's, once it has ended."""
    while True:
        line = lines.queue.get(timeout=HUNG)
        if line is None:
            break
        lines.seen.append(line)
    lines.queue.put(None)
    return [line for line in lines.seen if not line.startswith("net: ")]


def same_game(name, sides, records):
    """Every side ended well with the same recording and the same game lines, and the recording replays."""
    statuses = [finish(p) for p, _ in sides]
    check(all(s == 0 for s in statuses), "%s: every side ends with status 0 (%s)" % (name, statuses))
    if any(s != 0 for s in statuses):
        for (p, lines), record in zip(sides, records):
            print(record, lines.seen[-4:], p.stderr.read())
        return None
    contents = [open(r, "rb").read() for r in records]
    check(len(contents[0]) > 10000 and all(c == contents[0] for c in contents),
          "%s: every side wrote the same recording (%s bytes)" % (name, [len(c) for c in contents]))
    check(all(game_lines(lines) == game_lines(sides[0][1]) for _, lines in sides),
          "%s: every side printed the same game lines" % name)
    replay = subprocess.run([DEMO, "check", records[0]], cwd=GAME_DIR, env=ENV, capture_output=True, text=True,
                            timeout=HUNG)
    check(replay.returncode == 0, "%s: kabumi-demo check replays the recording (%s)" % (name, replay.stderr.strip()))
    return replay.stdout


def four_seats(server, work):
    """Three players and a computer; the third player behind the proxy; a watcher who comes once they play.
    The creator leaves first: his seat stands still from his last input and the two others play on, each told in
    one line, until the second player leaves; the watcher sees the same game."""
    address = "127.0.0.1:%d" % server.port
    records = [os.path.join(work, "four_%d.rec" % n) for n in range(3)]
    creator = player(["--server", address, "--battle", "online,online,hard", "--hurry", "30", "--quit-after", "2400"],
                     records[0], 71)
    code = creator[1].wait(r"^net: room (\S+) ").group(1)
    second = player(["--server", address, "--room", code, "--quit-after", "3600"], records[1], 72)
    creator[1].wait(r"^net: 2 of 3 players are here$")
    proxy_port = free_udp_tcp_port()
    proxy = subprocess.Popen([PROXY, "--listen", str(proxy_port), "--to", str(server.port), "--seed", "73",
                              "--idle", "5", "--delay", "25", "--jitter", "7", "--loss", "5", "--duplicate", "2",
                              "--reorder", "2"], stdout=subprocess.DEVNULL)
    third = player(["--server", "127.0.0.1:%d" % proxy_port, "--room", code], records[2], 73)
    creator[1].wait(r"^net: 3 players are in the game; slowest round trip \d+ ms, input delay \d frames?$")
    # A watcher once the seats are full: the creator's start tells him the battle's setup.
    records.append(os.path.join(work, "four_watcher.rec"))
    watcher = player(["--server", address, "--room", code, "--watch"], records[3], 0)
    watcher[1].wait(r"^net: watching room %s on 127\.0\.0\.1 port %d$" % (code, server.port))
    check(finish(creator[0]) == 0, "four seats: the creator who leaves first ends with status 0")
    for name, side in (("the second player", second), ("the third player", third)):
        side[1].wait(r"^net: player 1 left the game; his seat stands still from here$")
    check(True, "four seats: the two players left are told in one line that the creator's seat stands still")
    output = same_game("four seats", [second, third, watcher], records[1:])
    finish(proxy)
    if output is None:
        return
    left = subprocess.run([DEMO, "check", records[0]], cwd=GAME_DIR, env=ENV, capture_output=True, text=True,
                          timeout=HUNG)
    check(left.returncode == 0, "four seats: the creator's own recording, to his leaving, replays (%s)" %
          left.stderr.strip())
    played, leaver = open(records[1], "rb").read(), open(records[0], "rb").read()
    check(len(played) > len(leaver), "four seats: the game went on past the creator's leaving (%d and %d bytes)" %
          (len(leaver), len(played)))
    check("Battle round 1 on arena 01\n" in output, "four seats: the battle's first round began")
    # Every player's seat and the computer's stood in it: a round ends with a winner or a draw among the four.
    check(any(line.startswith("Round 1: ") for line in output.splitlines()), "four seats: the first round ended")
    server.lines.wait(r"room %s closed" % code)


def started_by_creator(server, work):
    """The creator starts with one other player there: the empty online seat plays as the computer; a member
    who comes once the game has begun is let go and the game goes on."""
    address = "127.0.0.1:%d" % server.port
    records = [os.path.join(work, "early_%d.rec" % n) for n in range(2)]
    creator = player(["--server", address, "--battle", "online,online,off", "--start-with", "2",
                      "--quit-after", "1500"], records[0], 81)
    code = creator[1].wait(r"^net: room (\S+) ").group(1)
    second = player(["--server", address, "--room", code], records[1], 82)
    creator[1].wait(r"^net: 2 players are in the game; ")
    late, late_lines = player(["--server", address, "--room", code], os.path.join(work, "late.rec"), 83)
    late_lines.wait(r"^net: the server closed the room: the room's creator let this player go$")
    check(finish(late) == 3, "a latecomer is let go once the game has begun (status 3)")
    check(not os.path.exists(os.path.join(work, "late.rec")), "the latecomer left no recording")
    output = same_game("started by the creator", [creator, second], records)
    if output is not None:
        check("Battle round 1 on arena 01\n" in output, "started by the creator: the battle began")


def refused_alone(server, work):
    """A member of another build is refused in his seat; the member already there stays, and the next one takes
    the freed seat."""
    address = "127.0.0.1:%d" % server.port
    records = [os.path.join(work, "refusal_%d.rec" % n) for n in range(3)]
    creator = player(["--server", address, "--battle", "online,online,easy", "--quit-after", "1200"], records[0], 91)
    code = creator[1].wait(r"^net: room (\S+) ").group(1)
    second = player(["--server", address, "--room", code, "--quit-after", "1200"], records[1], 92)
    creator[1].wait(r"^net: 2 of 3 players are here$")
    odd, odd_lines = player(["--server", address, "--room", code, "--announce-build", "1234"],
                            os.path.join(work, "odd.rec"), 93, program=FAULTS)
    odd_lines.wait(r"^net: refused: the two sides were built from different versions of the game's rules$")
    check(finish(odd) == 5, "the member of another build is refused with status 5")
    creator[1].wait(r"^net: refused a caller: the two sides were built from different versions of the game's rules; "
                    r"waiting for the other players$")
    check(second[0].poll() is None and not any(" refused" in line for line in second[1].seen),
          "the member already in the room hears nothing of the refusal and waits on")
    # Every player leaves at the same frame, so the game ends there for all three.
    third = player(["--server", address, "--room", code, "--quit-after", "1200"], records[2], 94)
    creator[1].wait(r"^net: 3 players are in the game; ")
    same_game("after a refusal", [creator, second, third], records)


def corner_help_carried(server, work):
    """The creator of a game of two plays with corner help: the joiner plays with it too (a world that differs
    would stop the game), and the recording opens with the rules record a replay plays it by."""
    address = "127.0.0.1:%d" % server.port
    records = [os.path.join(work, "corner_%d.rec" % n) for n in range(2)]
    creator = player(["--server", address, "--corner-help", "--quit-after", "1200"], records[0], 101)
    code = creator[1].wait(r"^net: room (\S+) ").group(1)
    joiner = player(["--server", address, "--room", code], records[1], 102)
    if same_game("corner help", [creator, joiner], records) is not None:
        data = open(records[0], "rb").read()
        header = 10 + 1 + data[10]  # magic, format, the game version's length and text
        check(data[header:header + 2] == b"R\x01", "corner help: the recording opens with the rules record")


def one_differs(server, work):
    """One player's world goes wrong at a frame: every side's checksums catch it, and all three stop with
    status 4 at the same frame."""
    address = "127.0.0.1:%d" % server.port
    records = [os.path.join(work, "differs_%d.rec" % n) for n in range(3)]
    creator = player(["--server", address, "--battle", "online,online,normal", "--quit-after", "1800"], records[0],
                     111)
    code = creator[1].wait(r"^net: room (\S+) ").group(1)
    second = player(["--server", address, "--room", code], records[1], 112)
    creator[1].wait(r"^net: 2 of 3 players are here$")
    third = player(["--server", address, "--room", code, "--desync-at", "400"], records[2], 113, program=FAULTS)
    statuses = [finish(p) for p, _ in (creator, second, third)]
    check(statuses == [4, 4, 4], "one player's world differs: all three stop with status 4 (%s)" % statuses)
    frames = set()
    for _, lines in (creator, second, third):
        said = [l for l in game_lines_and_net(lines) if "differ at frame" in l]
        frames.update(l.split("differ at frame ")[1].split()[0] for l in said)
    check(len(frames) == 1, "every side names the same frame (%s)" % sorted(frames))


def game_lines_and_net(lines):
    game_lines(lines)
    return lines.seen


def main():
    work = tempfile.mkdtemp(prefix="kabumi-battle-room-")
    server = Server(server_program, "--joins-per-second", "100", "--join-burst", "100")
    try:
        four_seats(server, work)
        started_by_creator(server, work)
        refused_alone(server, work)
        corner_help_carried(server, work)
        one_differs(server, work)
    except AssertionError as e:
        check(False, str(e))
    finally:
        status = server.stop()
    check(status == 0, "the server ends cleanly (%s)" % status)
    if failures:
        print("failed: " + "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
