"""A room whose creator refused a partner of another protocol version: the refused member leaves, his seat is
free again, and a right partner then joins through the server and plays the game to its end. Watchers of
another protocol, data or build are refused by the start the creator sent, with a line, and the game goes on.
Usage: relay_refusal_test.py KABUMI_SERVER GAME_DIR FAULTS (kabumi-net with the tests' faults)"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from relay_members import Lines, Server

# Seats kept for a restart go to a folder of this run's own, never the player's.
os.environ["XDG_STATE_HOME"] = tempfile.mkdtemp(prefix="kabumi-relay-refusal-state-")
# No test reads the player's own settings.
os.environ["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="kabumi-relay-refusal-config-")

server_program, GAME_DIR, FAULTS = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
NET = os.path.join(GAME_DIR, "kabumi-net")
SPEED = 3
HUNG = 240

failures = []


def check(condition, message):
    print(("ok: " if condition else "FAILED: ") + message, flush=True)
    if not condition:
        failures.append(message)


def peer(program, args, record, seed, extra=()):
    return subprocess.Popen([program] + args + ["--headless", "--script", str(seed), "--speed", str(SPEED),
                                                "--record", record] + list(extra),
                            cwd=GAME_DIR, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def finish(process):
    try:
        process.wait(timeout=HUNG)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    return process.returncode


def refused_then_right_partner(server, work):
    address = "127.0.0.1:%d" % server.port
    host_rec, join_rec = os.path.join(work, "host.rec"), os.path.join(work, "join.rec")
    host = peer(NET, ["--server", address], host_rec, 61, ["--quit-after", "600"])
    host_lines = Lines(host.stdout, "the room's creator")
    code = host_lines.wait(r"^net: room (\S+) ").group(1)
    odd = peer(FAULTS, ["--server", address, "--room", code, "--announce-protocol", "99"],
               os.path.join(work, "odd.rec"), 61)
    odd_lines = Lines(odd.stdout, "the partner of another version")
    odd_lines.wait(r"^net: refused: the two sides speak different versions of the network protocol$")
    check(finish(odd) == 5, "the partner of another protocol version is refused with status 5")
    host_lines.wait(r"^net: refused a caller: the two sides speak different versions of the network protocol; "
                    r"waiting for the other player$")
    check(host.poll() is None, "the room's creator goes on waiting after the refusal")
    # The refused member has left: his seat takes the right partner.
    joiner = peer(NET, ["--server", address, "--room", code], join_rec, 61)
    join_lines = Lines(joiner.stdout, "the right partner")
    join_lines.wait(r"^net: joined the game at ")
    host_lines.wait(r"^net: the other player joined; round trip ")
    hs, js = finish(host), finish(joiner)
    check(hs == 0 and js == 0, "the creator and the right partner play to the end with status 0 (%s, %s)" % (hs, js))
    host_bytes, join_bytes = open(host_rec, "rb").read(), open(join_rec, "rb").read()
    check(len(host_bytes) > 3000 and host_bytes == join_bytes,
          "both wrote the same recording (%d and %d bytes)" % (len(host_bytes), len(join_bytes)))
    check(not os.path.exists(os.path.join(work, "odd.rec")), "the refused partner left no recording")


def watchers_of_another_version(server, work):
    """The players play on until the watchers are through; each odd watcher is refused by what the start names."""
    address = "127.0.0.1:%d" % server.port
    host = peer(NET, ["--server", address], os.path.join(work, "watched_host.rec"), 62)
    host_lines = Lines(host.stdout, "the room's creator")
    code = host_lines.wait(r"^net: room (\S+) ").group(1)
    joiner = peer(NET, ["--server", address, "--room", code], os.path.join(work, "watched_join.rec"), 62)
    Lines(joiner.stdout, "the joiner").wait(r"^net: joined the game at ")
    # The game's folder with one map fewer stands for a copy of the game with other maps.
    other_data = os.path.join(work, "other-data")
    os.mkdir(other_data)
    for name in os.listdir(GAME_DIR):
        if name != "maps":
            os.symlink(os.path.join(GAME_DIR, name), os.path.join(other_data, name))
    shutil.copytree(os.path.join(GAME_DIR, "maps"), os.path.join(other_data, "maps"))
    os.remove(os.path.join(other_data, "maps", sorted(os.listdir(os.path.join(other_data, "maps")))[-1]))
    cases = [("another protocol", FAULTS, GAME_DIR, ["--announce-protocol", "99"],
              "the two sides speak different versions of the network protocol"),
             ("another build", FAULTS, GAME_DIR, ["--announce-build", "0123456789abcdef"],
              "the two sides were built from different versions of the game's rules"),
             ("other data", NET, other_data, [],
              "the two sides have different maps, models or game data"),
             ("the same version", NET, GAME_DIR, [], None)]
    try:
        for name, program, folder, extra, reason in cases:
            record = os.path.join(work, "watcher_%s.rec" % name.replace(" ", "_"))
            watcher = subprocess.Popen([program, "--server", address, "--room", code, "--watch", "--headless",
                                        "--record", record] + extra,
                                       cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            lines = Lines(watcher.stdout, "a watcher of %s" % name)
            lines.wait(r"^net: watching room %s " % code)
            if reason is None:
                # The right watcher is let in: the game's own lines come from his frames.
                lines.wait(r"^(?!net: )")
                check(watcher.poll() is None, "a watcher of the same version watches")
                watcher.terminate()
                finish(watcher)
                continue
            lines.wait(r"^net: refused: %s$" % re.escape(reason))
            status = finish(watcher)
            check(status == 5, "a watcher of %s is refused with status 5 (%s)" % (name, status))
            check(not os.path.exists(record), "a watcher of %s leaves no recording" % name)
        check(host.poll() is None and joiner.poll() is None, "the players play on past the refused watchers")
    finally:
        for side in (host, joiner):
            side.terminate()
            finish(side)


def main():
    work = tempfile.mkdtemp(prefix="kabumi-relay-refusal-")
    server = Server(server_program)
    try:
        refused_then_right_partner(server, work)
        watchers_of_another_version(server, work)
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
