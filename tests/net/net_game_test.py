# Network games on 127.0.0.1: two headless peers play scripted games through the impairment proxy and must end
# with identical recordings that kabumi-demo replays to the same console output; then the faults: a killed
# peer, a third caller, other game data, junk thrown at the host, and two games that differ.
# Usage: net_game_test.py GAME_DIR PROXY FAULTS (kabumi-net with the tests' faults)
import os
import random
import resource
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

from net_ports import free_port

GAME_DIR, PROXY, FAULTS = (os.path.abspath(a) for a in sys.argv[1:4])
NET = os.path.join(GAME_DIR, "kabumi-net")
DEMO = os.path.join(GAME_DIR, "kabumi-demo")
# The peers play three times faster than 60 frames a second; the proxy's delays are given in that time too.
SPEED = 3
HUNG = 120  # seconds after which a program is taken for hung

failures = []


def check(condition, message):
    print(("ok: " if condition else "FAILED: ") + message, flush=True)
    if not condition:
        failures.append(message)




def start(args, cwd=GAME_DIR, env=None, preexec_fn=None):
    return subprocess.Popen(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            env=None if env is None else dict(os.environ, **env), preexec_fn=preexec_fn)


def finish(process, limit=HUNG):
    try:
        out, err = process.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        process.kill()
        out, err = process.communicate()
        return None, out, err
    return process.returncode, out, err


def peer(role, port, work, name, seed, extra=(), record=None, env=None, preexec_fn=None, program=NET):
    args = [program, role, str(port) if role == "--host" else "127.0.0.1:%d" % port, "--headless", "--script", str(seed),
            "--speed", str(SPEED), "--record", record or os.path.join(work, name + ".rec")] + list(extra)
    return start(args, env=env, preexec_fn=preexec_fn)


def game_lines(out):
    return [line for line in out.splitlines() if not line.startswith("net: ")]


def net_lines(out):
    return [line for line in out.splitlines() if line.startswith("net: ")]


def replay(path):
    result = subprocess.run([DEMO, "check", path], cwd=GAME_DIR, capture_output=True, text=True, timeout=HUNG)
    return result.returncode, result.stdout, result.stderr


def proxied_game(work, name, seed, frames, impairment):
    host_port, proxy_port = free_port(), free_port()
    proxy = start([PROXY, "--listen", str(proxy_port), "--to", str(host_port), "--seed", str(seed), "--idle", "5"]
                  + impairment)
    host = peer("--host", host_port, work, name + "_host", seed, ["--quit-after", str(frames)])
    time.sleep(0.3)
    joiner = peer("--join", proxy_port, work, name + "_join", seed)
    host_result, join_result = finish(host), finish(joiner)
    finish(proxy, 30)
    return host_result, join_result


def play_through_proxy(work):
    # Delays are one way, in the peers' time; jitter either side; percentages of packets.
    cases = [
        ("clean", 11, 1500, []),
        ("round_trip_150_loss_5", 12, 1500,
         ["--delay", "25", "--jitter", "7", "--loss", "5", "--duplicate", "2", "--reorder", "2"]),
        ("round_trip_250_loss_2", 13, 1500,
         ["--delay", "42", "--jitter", "7", "--loss", "2", "--duplicate", "5", "--reorder", "5"]),
    ]
    for name, seed, frames, impairment in cases:
        (hs, hout, herr), (js, jout, jerr) = proxied_game(work, name, seed, frames, impairment)
        check(hs == 0 and js == 0, "%s: both sides end with status 0 after the host's Escape (host %s, joiner %s)"
              % (name, hs, js))
        if hs != 0 or js != 0:
            print(herr, jerr, hout[-2000:], jout[-2000:])
            continue
        check("net: the other player left the game" in net_lines(jout), "%s: the joiner says the host left" % name)
        host_rec = open(os.path.join(work, name + "_host.rec"), "rb").read()
        join_rec = open(os.path.join(work, name + "_join.rec"), "rb").read()
        check(len(host_rec) > 10000 and host_rec == join_rec,
              "%s: both sides wrote the same recording (%d and %d bytes)" % (name, len(host_rec), len(join_rec)))
        check(game_lines(hout) == game_lines(jout), "%s: both sides printed the same game lines" % name)
        status, out, err = replay(os.path.join(work, name + "_host.rec"))
        check(status == 0, "%s: kabumi-demo check replays the recording exactly (%s)" % (name, err.strip()))
        check(out.splitlines() == game_lines(hout), "%s: the replay prints what the live game printed" % name)
        for line in ("PRESS SPACEBAR TO CONTINUE", "map:2"):
            check(line in out.splitlines(), "%s: the game went through %r" % (name, line))


def killed_peer(work):
    host_port = free_port()
    host = peer("--host", host_port, work, "killed_host", 21)
    time.sleep(0.3)
    joiner = peer("--join", host_port, work, "killed_join", 21)
    time.sleep(4)
    joiner.kill()
    finish(joiner)
    killed_at = time.monotonic()
    status, out, err = finish(host)
    waited = time.monotonic() - killed_at
    lost = [line for line in net_lines(out) if "lost" in line]
    check(status == 3 and len(lost) == 1, "a killed joiner: the host prints one line and ends with 3 (%s, %s)"
          % (status, lost))
    # A bound, not a speed figure: the game promises an end within 5 seconds of silence.
    check(waited < 5.0 + 2.0, "a killed joiner: the host ended %.1f s after the kill" % waited)
    status, _, err = replay(os.path.join(work, "killed_host.rec"))
    check(status == 0, "a killed joiner: the host's recording replays (%s)" % err.strip())


def third_caller_and_junk(work):
    host_port = free_port()
    host = peer("--host", host_port, work, "third_host", 31, ["--quit-after", "900"])
    time.sleep(0.3)
    joiner = peer("--join", host_port, work, "third_join", 31)
    time.sleep(1.5)
    third = start([NET, "--join", "127.0.0.1:%d" % host_port, "--headless"])
    status, out, _ = finish(third, 30)
    check(status == 5 and any("already has its two players" in line for line in net_lines(out)),
          "a third caller is refused with status 5 (%s: %s)" % (status, net_lines(out)))
    # Junk of every size at the host's port while the game goes on.
    rng = random.Random(5)
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        for _ in range(3000):
            size = rng.choice([0, 1, 4, 12, 40, 200, 1400])
            s.sendto(bytes(rng.randrange(256) for _ in range(size)), ("127.0.0.1", host_port))
    (hs, hout, _), (js, jout, _) = finish(host), finish(joiner)
    check(hs == 0 and js == 0, "with a third caller and junk: the game ends normally (%s, %s)" % (hs, js))
    a = open(os.path.join(work, "third_host.rec"), "rb").read()
    b = open(os.path.join(work, "third_join.rec"), "rb").read()
    check(a == b, "with a third caller and junk: both recordings are the same")


def other_data(work):
    # A copy of the run folder whose first map differs by one character.
    other = os.path.join(work, "other")
    os.makedirs(other)
    for name in os.listdir(GAME_DIR):
        if name != "maps":
            os.symlink(os.path.join(GAME_DIR, name), os.path.join(other, name))
    shutil.copytree(os.path.join(GAME_DIR, "maps"), os.path.join(other, "maps"))
    first = sorted(os.listdir(os.path.join(other, "maps")))[0]
    with open(os.path.join(other, "maps", first), "a") as f:
        f.write("\n")
    host_port = free_port()
    host = peer("--host", host_port, work, "data_host", 41)
    time.sleep(0.3)
    joiner = start([NET, "--join", "127.0.0.1:%d" % host_port, "--headless"], cwd=other)
    (hs, hout, _), (js, jout, _) = finish(host, 60), finish(joiner, 60)
    check(hs == 5 and js == 5, "other maps: both sides refuse the game with status 5 (%s, %s)" % (hs, js))
    for who, out in (("host", hout), ("joiner", jout)):
        check(any("different maps, models or game data" in line for line in net_lines(out)),
              "other maps: the %s says why (%s)" % (who, net_lines(out)))


def both_leave(work):
    # Escape on both sides at about the same frame: the game is the frames both had inputs for.
    host_port = free_port()
    host = peer("--host", host_port, work, "both_host", 61, ["--quit-after", "600"])
    time.sleep(0.3)
    joiner = peer("--join", host_port, work, "both_join", 61, ["--quit-after", "598"])
    (hs, _, _), (js, _, _) = finish(host, 60), finish(joiner, 60)
    check(hs == 0 and js == 0, "both leave at once: both end with status 0 (%s, %s)" % (hs, js))
    a = open(os.path.join(work, "both_host.rec"), "rb").read()
    b = open(os.path.join(work, "both_join.rec"), "rb").read()
    check(a == b, "both leave at once: both recordings are the same")


def games_that_differ(work):
    # The host's game goes wrong at frame 100: the checksums of frame 119 (every 30 frames) tell.
    host_port = free_port()
    host = peer("--host", host_port, work, "differ_host", 51, ["--desync-at", "100"], program=FAULTS)
    time.sleep(0.3)
    joiner = peer("--join", host_port, work, "differ_join", 51)
    (hs, hout, _), (js, jout, _) = finish(host, 60), finish(joiner, 60)
    check(hs == 4 and js == 4, "games that differ: both sides stop with status 4 (%s, %s)" % (hs, js))
    for who, out in (("host", hout), ("joiner", jout)):
        lines = net_lines(out)
        differ = [line for line in lines if "differ" in line]
        check(len(differ) == 1 and "at frame 119 " in differ[0],
              "games that differ: the %s names the frame in one line (%s)" % (who, differ))
        path = os.path.join(work, "differ_%s.rec.world" % ("host" if who == "host" else "join"))
        check(os.path.exists(path) and open(path).readline().startswith("frame 119 "),
              "games that differ: the %s keeps the world at that frame beside its recording" % who)
    status, _, err = replay(os.path.join(work, "differ_join.rec"))
    check(status == 0, "games that differ: the joiner's recording, the right game, replays (%s)" % err.strip())


def file_limit(size):
    # A disk that takes only so many bytes: past them a write fails (EFBIG) instead of killing the program.
    def limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
    return limit


def recording_faults(work):
    # The host's disk fails: at once (/dev/full), or part way through the game (a file size limit). The game
    # goes on, the host says so in one line at once, keeps the whole frames it wrote and ends with status 6.
    cases = [("full_device", "/dev/full", None, "nothing is recorded; the game goes on"),
             ("size_limit", None, 2500, "the recording stops after frame ")]
    for name, record, limit, said in cases:
        host_port = free_port()
        host = peer("--host", host_port, work, name + "_host", 71, ["--quit-after", "600"], record=record,
                    preexec_fn=file_limit(limit) if limit else None)
        time.sleep(0.3)
        joiner = peer("--join", host_port, work, name + "_join", 71)
        (hs, hout, _), (js, _, _) = finish(host, 60), finish(joiner, 60)
        check(hs == 6 and js == 0, "%s: the host ends with status 6 (incomplete), the joiner with 0 (%s, %s)"
              % (name, hs, js))
        failed = [line for line in net_lines(hout) if "cannot write" in line]
        check(len(failed) == 1 and said in failed[0], "%s: the host says it in one line (%s)" % (name, failed))
        whole = open(os.path.join(work, name + "_join.rec"), "rb").read()
        status, _, err = replay(os.path.join(work, name + "_join.rec"))
        check(status == 0, "%s: the joiner's recording replays (%s)" % (name, err.strip()))
        if record is None:
            path = os.path.join(work, name + "_host.rec")
            kept = open(path, "rb").read()
            check(0 < len(kept) <= limit and whole.startswith(kept),
                  "%s: the host's file holds the first %d of the game's %d bytes" % (name, len(kept), len(whole)))
            status, _, err = replay(path)
            check(status == 0 and "left out" not in err,
                  "%s: the host's file ends at a whole frame and replays (%s)" % (name, err.strip()))


def refusals(work):
    # A peer of another protocol version, or of a build whose simulation differs (announced through the
    # test-only variables), is refused on both sides with a line that says why; an older recording stays.
    cases = [("protocol", "joiner", {"KABUMI_NET_ANNOUNCE_PROTOCOL": "2"}, "different versions of the network protocol"),
             ("protocol", "host", {"KABUMI_NET_ANNOUNCE_PROTOCOL": "65535"}, "different versions of the network protocol"),
             ("build", "joiner", {"KABUMI_NET_ANNOUNCE_BUILD": "0123456789abcdef"}, "built from different versions"),
             ("build", "host", {"KABUMI_NET_ANNOUNCE_BUILD": "fedcba9876543210"}, "built from different versions")]
    for what, odd, env, said in cases:
        name = "refused_%s_%s" % (what, odd)
        folder = os.path.join(work, name)
        os.makedirs(folder)
        records = [os.path.join(folder, side + ".rec") for side in ("host", "join")]
        for path in records:
            with open(path, "wb") as f:
                f.write(b"an older game")
        host_port = free_port()
        host = peer("--host", host_port, work, name, 81, record=records[0], env=env if odd == "host" else None)
        time.sleep(0.3)
        joiner = peer("--join", host_port, work, name, 81, record=records[1], env=env if odd == "joiner" else None)
        (hs, hout, _), (js, jout, _) = finish(host, 60), finish(joiner, 60)
        check(hs == 5 and js == 5, "%s (odd %s): both sides refuse the game with status 5 (%s, %s)"
              % (what, odd, hs, js))
        for who, out in (("host", hout), ("joiner", jout)):
            lines = net_lines(out)
            check(any(line.startswith("net: refused: ") and said in line for line in lines),
                  "%s (odd %s): the %s says why (%s)" % (what, odd, who, lines))
        check(all(open(path, "rb").read() == b"an older game" for path in records)
              and sorted(os.listdir(folder)) == ["host.rec", "join.rec"],
              "%s (odd %s): the game never began: both older recordings stay as they were, nothing beside them"
              % (what, odd))


def main():
    work = tempfile.mkdtemp(prefix="kabumi-net-")
    try:
        play_through_proxy(work)
        killed_peer(work)
        third_caller_and_junk(work)
        other_data(work)
        games_that_differ(work)
        both_leave(work)
        recording_faults(work)
        refusals(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
