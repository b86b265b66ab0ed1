# Network games on 127.0.0.1: two headless peers play scripted games through the impairment proxy and must end
# with identical recordings that kabumi-demo replays to the same console output; then the faults: a killed
# peer, a third caller, other game data, junk thrown at the host, and two games that differ.
# Then what a stranger may try: callers that say nothing or the wrong thing, a packet of 30 MB, a flood of empty
# packets, a peer that forges ends or whose inputs never advance.
# Usage: net_game_test.py GAME_DIR PROXY FAULTS STRANGER (kabumi-net with the tests' faults, the stranger)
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

GAME_DIR, PROXY, FAULTS, STRANGER = (os.path.abspath(a) for a in sys.argv[1:5])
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


class Watched:
    """A program whose standard output is read as it comes, so a test can wait on what it prints."""

    def __init__(self, args, cwd=GAME_DIR, env=None):
        self.process = subprocess.Popen(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                        env=None if env is None else dict(os.environ, **env))
        self.lines = []
        self.closed = False  # the program's output has been read to its end
        self.err = ""
        self.changed = threading.Condition()
        self.readers = [threading.Thread(target=self._read, daemon=True),
                        threading.Thread(target=self._read_err, daemon=True)]
        for reader in self.readers:
            reader.start()

    def _read(self):
        for line in self.process.stdout:
            with self.changed:
                self.lines.append(line.rstrip("\n"))
                self.changed.notify_all()
        with self.changed:
            self.closed = True
            self.changed.notify_all()

    def _read_err(self):
        self.err = self.process.stderr.read()

    def count(self, text):
        with self.changed:
            return sum(1 for line in self.lines if text in line)

    def wait_for(self, text, times=1, limit=HUNG):
        # Waits until the program has printed a line holding text (times times); the limit only stops a hang.
        deadline = time.monotonic() + limit
        with self.changed:
            while sum(1 for line in self.lines if text in line) < times:
                left = deadline - time.monotonic()
                # Its end, not its exit: the last lines may still be on their way from the pipe.
                if left <= 0 or self.closed:
                    return sum(1 for line in self.lines if text in line) >= times
                self.changed.wait(min(left, 0.2))
        return True

    def finish(self, limit=HUNG):
        try:
            self.process.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None
        for reader in self.readers:
            reader.join(10)
        return self.process.returncode

    def text(self):
        with self.changed:
            return "\n".join(self.lines)


def stranger(port, *args):
    result = subprocess.run([STRANGER, str(port)] + [str(a) for a in args], cwd=GAME_DIR, capture_output=True,
                            text=True, timeout=HUNG)
    return result.returncode, result.stdout


def watched_peer(role, port, work, name, seed, extra=(), record=None, env=None, program=NET):
    args = [program, role, str(port) if role == "--host" else "127.0.0.1:%d" % port, "--headless", "--script", str(seed),
            "--speed", str(SPEED), "--record", record or os.path.join(work, name + ".rec")] + list(extra)
    return Watched(args, env=env)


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


def run_folder_copy(work, name):
    # The run folder with a copy of its maps that a test may change; the rest are links to the real ones.
    folder = os.path.join(work, name)
    os.makedirs(folder)
    for entry in os.listdir(GAME_DIR):
        if entry != "maps":
            os.symlink(os.path.join(GAME_DIR, entry), os.path.join(folder, entry))
    shutil.copytree(os.path.join(GAME_DIR, "maps"), os.path.join(folder, "maps"))
    return folder


def other_data(work):
    # A copy of the run folder whose first map differs by one character.
    other = run_folder_copy(work, "other")
    first = sorted(os.listdir(os.path.join(other, "maps")))[0]
    with open(os.path.join(other, "maps", first), "a") as f:
        f.write("\n")
    host_port = free_port()
    host = watched_peer("--host", host_port, work, "data_host", 41)
    check(host.wait_for("waiting for the other player"), "other maps: the host waits")
    joiner = start([NET, "--join", "127.0.0.1:%d" % host_port, "--headless"], cwd=other)
    js, jout, _ = finish(joiner, 60)
    said = "different maps, models or game data"
    check(js == 5 and any(line.startswith("net: refused: ") and said in line for line in net_lines(jout)),
          "other maps: the joiner is refused with status 5 and says why (%s, %s)" % (js, net_lines(jout)))
    check(host.wait_for("refused a caller: " + "the two sides have " + said, 1, 30) and host.process.poll() is None,
          "other maps: the host says why and goes on waiting (%s)" % net_lines(host.text()))
    host.process.terminate()
    host.finish(30)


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
    # A peer of another protocol version, or of a build whose simulation differs (announced by the tests'
    # program of faults), is refused on both sides with a line that says why; an older recording stays.
    cases = [("protocol", "joiner", ["--announce-protocol", "2"], "different versions of the network protocol"),
             ("protocol", "host", ["--announce-protocol", "65535"], "different versions of the network protocol"),
             ("build", "joiner", ["--announce-build", "0123456789abcdef"], "built from different versions"),
             ("build", "host", ["--announce-build", "fedcba9876543210"], "built from different versions")]
    for what, odd, fault, said in cases:
        name = "refused_%s_%s" % (what, odd)
        folder = os.path.join(work, name)
        os.makedirs(folder)
        records = [os.path.join(folder, side + ".rec") for side in ("host", "join")]
        for path in records:
            with open(path, "wb") as f:
                f.write(b"an older game")
        host_port = free_port()
        host = watched_peer("--host", host_port, work, name, 81, fault if odd == "host" else (), record=records[0],
                            program=FAULTS if odd == "host" else NET)
        check(host.wait_for("waiting for the other player"), "%s (odd %s): the host waits" % (what, odd))
        joiner = peer("--join", host_port, work, name, 81, fault if odd == "joiner" else (), record=records[1],
                      program=FAULTS if odd == "joiner" else NET)
        js, jout, _ = finish(joiner, 60)
        check(js == 5 and any(line.startswith("net: refused: ") and said in line for line in net_lines(jout)),
              "%s (odd %s): the joiner is refused with status 5 and says why (%s, %s)"
              % (what, odd, js, net_lines(jout)))
        check(host.wait_for("refused a caller: ", 1, 30) and host.count(said) == 1 and host.process.poll() is None,
              "%s (odd %s): the host says why and goes on waiting (%s)" % (what, odd, net_lines(host.text())))
        # Ended while waiting, as a player would end it: nothing of a game that never began is left.
        host.process.terminate()
        host.finish(30)
        check(all(open(path, "rb").read() == b"an older game" for path in records)
              and sorted(os.listdir(folder)) == ["host.rec", "join.rec"],
              "%s (odd %s): the game never began: both older recordings stay as they were, nothing beside them (%s)"
              % (what, odd, sorted(os.listdir(folder))))


def contents(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def peak_memory_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def strangers_at_a_waiting_host(work):
    # Callers that never finish the handshake are let go, and callers with the wrong versions or data are
    # refused, while the host goes on waiting; then the real joiner gets in and the game is played.
    host_port = free_port()
    host = watched_peer("--host", host_port, work, "strangers_host", 91, ["--quit-after", "300"])
    check(host.wait_for("waiting for the other player"), "strangers: the host waits")
    before = peak_memory_kb(host.process.pid)
    status, out = stranger(host_port, "big", 4)
    after = peak_memory_kb(host.process.pid)
    check("sent a packet of" in out, "strangers: a caller sent a reliable packet of 30 MB (%s)" % out.strip())
    check(after > 0 and after - before < 8 * 1024,
          "strangers: the host took none of it in (peak memory %d kB, then %d kB)"
          % (before, after))
    check(host.wait_for("a caller said nothing for", 1, 30),
          "strangers: the caller who sent no hello is let go (%s)" % net_lines(host.text()))
    # It stops at the host's hang-up; its 60 s only end a hung host (a loaded machine is slow to deliver it).
    silent = Watched([STRANGER, str(host_port), "silent", "60"])
    check(silent.wait_for("connected") and host.wait_for("a caller said nothing for", 2, 30),
          "strangers: a silent caller is let go after a few seconds")
    check(silent.wait_for("silent caller let go"), "strangers: the silent caller is disconnected")
    silent.finish(30)
    reasons = {"protocol": ("1", "different versions of the network protocol"),
               "data": ("2", "different maps, models or game data"),
               "build": ("3", "built from different versions")}
    for what, (reason, said) in reasons.items():
        status, out = stranger(host_port, "hello", what)
        check("refused, reason %s" % reason in out and "let go" in out,
              "strangers: a hello of another %s is refused and let go (%s)" % (what, out.strip()))
        check(host.wait_for(said, 1, 10) and host.count(said) == 1,
              "strangers: the host says why it refused the %s and waits on (%s)" % (what, net_lines(host.text())))
    check(host.process.poll() is None, "strangers: the host is still waiting")
    joiner = peer("--join", host_port, work, "strangers_join", 91)
    js, jout, jerr = finish(joiner)
    hs = host.finish()
    check(hs == 0 and js == 0, "strangers: then the real joiner plays the game with the host (%s, %s: %s %s)"
          % (hs, js, net_lines(jout), jerr.strip()[-300:]))
    a, b = (contents(os.path.join(work, "strangers_%s.rec" % side)) for side in ("host", "join"))
    check(len(a) > 1000 and a == b, "strangers: both recordings are the same")


def flood(port, stop, sizes):
    # Paced every 10 ms: 100 datagrams at a time, up to 10,000 a second.
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        while not stop.is_set():
            for i in range(100):
                s.sendto(bytes(sizes[i % len(sizes)]), ("127.0.0.1", port))
            stop.wait(0.01)


def empty_packets(work):
    # Empty and one-byte datagrams at the host from before the joiner calls to the game's end.
    host_port = free_port()
    host = peer("--host", host_port, work, "flood_host", 93, ["--quit-after", "1200"])
    stop = threading.Event()
    thrower = threading.Thread(target=flood, args=(host_port, stop, [0, 0, 1]))
    thrower.start()
    try:
        time.sleep(0.3)
        joiner = peer("--join", host_port, work, "flood_join", 93)
        (hs, hout, _), (js, jout, _) = finish(host), finish(joiner)
    finally:
        stop.set()
        thrower.join()
    check(hs == 0 and js == 0, "a flood of empty packets: the game ends normally (%s, %s: %s %s)"
          % (hs, js, net_lines(hout), net_lines(jout)))
    a, b = (contents(os.path.join(work, "flood_%s.rec" % side)) for side in ("host", "join"))
    check(len(a) > 10000 and a == b, "a flood of empty packets: both recordings are the same")


def lying_peers(work):
    # A peer that joins properly and then lies. Its forged ends (unsequenced, or at frames that make no sense)
    # change nothing; inputs that never advance end the game with a line, as silence does.
    cases = [("stuck", 3, "its inputs stopped coming"), ("ahead", 3, "its inputs stopped coming"),
             ("spoof", 0, "the other player left the game")]
    for mode, expected, said in cases:
        host_port = free_port()
        host = watched_peer("--host", host_port, work, "liar_%s" % mode, 95, ["--stats"])
        check(host.wait_for("waiting for the other player"), "a lying peer (%s): the host waits" % mode)
        status, out = stranger(host_port, "liar", mode, SPEED)
        hs = host.finish()
        lines = net_lines(host.text())
        check(hs == expected and sum(1 for line in lines if said in line) == 1,
              "a lying peer (%s): the host ends with %s and says %r once (%s, %s)" % (mode, expected, said, hs, lines))
        check(not any("differ" in line for line in lines), "a lying peer (%s): no difference is reported" % mode)
        if mode == "spoof":
            check("left at frame 400" in out and "hung up" not in out,
                  "a lying peer (spoof): the forged ends left the game going until the peer really left (%s)"
                  % out.strip())
            malformed = int(host.err.split("malformed ")[1].split()[0]) if "malformed " in host.err else 0
            check(malformed >= 4, "a lying peer (spoof): the host counted the forgeries (%d)" % malformed)
        else:
            check("the host hung up" in out, "a lying peer (%s): the host hung up on it (%s)" % (mode, out.strip()))


def recording_leftovers(work):
    # --record to a FIFO that no program reads is refused at once instead of waiting for a reader.
    fifo = os.path.join(work, "nobody_reads.rec")
    os.mkfifo(fifo)
    status, out, _ = finish(start([NET, "--host", str(free_port()), "--headless", "--record", fifo]), 30)
    check(status == 2 and any("FIFO that no program reads" in line for line in net_lines(out)),
          "a FIFO nobody reads: refused with status 2 and a line (%s, %s)" % (status, net_lines(out)))
    # Files beside a recording left by killed runs go once their process is gone; a live one's stay.
    folder = os.path.join(work, "leftovers")
    os.makedirs(folder)
    gone = subprocess.Popen(["true"])
    gone.wait()
    dead = os.path.join(folder, "game.rec.%d.part" % gone.pid)
    live = os.path.join(folder, "game.rec.%d.part" % os.getpid())
    for path in (dead, live):
        open(path, "wb").close()
    host_port = free_port()
    host = peer("--host", host_port, work, "leftovers", 97, ["--quit-after", "200"],
                record=os.path.join(folder, "game.rec"))
    time.sleep(0.3)
    joiner = peer("--join", host_port, work, "leftovers_join", 97)
    (hs, _, _), (js, _, _) = finish(host, 60), finish(joiner, 60)
    check(hs == 0 and js == 0, "leftovers: the game is played (%s, %s)" % (hs, js))
    check(sorted(os.listdir(folder)) == sorted(["game.rec", os.path.basename(live)]),
          "leftovers: the dead run's file went, the live one's stayed (%s)" % sorted(os.listdir(folder)))


def odd_files_in_the_data(work):
    # A FIFO and a link to /dev/zero among the maps: both sides leave them out of the comparison with a line
    # each and play, instead of waiting on the FIFO or reading zeros for ever.
    odd = run_folder_copy(work, "odd_data")
    os.mkfifo(os.path.join(odd, "maps", "pipe"))
    os.symlink("/dev/zero", os.path.join(odd, "maps", "zeros"))
    host_port = free_port()
    args = ["--headless", "--script", "99", "--speed", str(SPEED)]
    host = start([NET, "--host", str(host_port), "--quit-after", "200"] + args, cwd=odd)
    time.sleep(0.3)
    joiner = start([NET, "--join", "127.0.0.1:%d" % host_port] + args, cwd=odd)
    (hs, hout, _), (js, jout, _) = finish(host, 60), finish(joiner, 60)
    check(hs == 0 and js == 0, "odd files in the data: the game is played (%s, %s)" % (hs, js))
    for who, out in (("host", hout), ("joiner", jout)):
        said = [line for line in net_lines(out) if "left out of the game data" in line]
        check(len(said) == 2 and "maps/pipe" in said[0] and "not a file" in said[0] and "maps/zeros" in said[1],
              "odd files in the data: the %s names each once (%s)" % (who, said))


def command_line(work):
    # --help is an answer, not a mistake; a mistake is named in the first line, before the usage.
    result = subprocess.run([NET, "--help"], cwd=GAME_DIR, capture_output=True, text=True, timeout=30)
    check(result.returncode == 0 and result.stdout.startswith("usage: kabumi-net") and not result.stderr,
          "--help: the usage on standard output, status 0 (%s, %r)" % (result.returncode, result.stderr))
    cases = [(["--host", "0"], 'kabumi-net: --host takes a UDP port from 1 to 65535, not "0"'),
             (["--host", "70000"], 'kabumi-net: --host takes a UDP port from 1 to 65535, not "70000"'),
             (["--join", "h:abc"], "kabumi-net: --join h:abc: give HOST or HOST:PORT with a port from 1 to 65535"),
             (["--join", "h:0"], "kabumi-net: --join h:0: give HOST or HOST:PORT with a port from 1 to 65535"),
             (["--host", "--join", "x"], "kabumi-net: give one of --host, --join and --server, not two"),
             (["--host", "--record"], "kabumi-net: --record needs a value"),
             (["--record", "x.rec"], "kabumi-net: give --host, --join or --server"),
             (["--server", "h", "--room"], "kabumi-net: --room needs a value"),
             (["--join", "h", "--room", "ACDE-FHJK-MNPR"], "kabumi-net: --room goes with --server"),
             (["--server", "h", "--watch"], "kabumi-net: --watch goes with --server and --room"),
             (["--hots"], "kabumi-net: unknown option --hots")]
    for args, said in cases:
        result = subprocess.run([NET] + args, cwd=GAME_DIR, capture_output=True, text=True, timeout=30)
        lines = result.stderr.splitlines()
        check(result.returncode == 2 and lines[:1] == [said] and len(lines) > 1 and lines[1].startswith("usage: kabumi-net")
              and not result.stdout, "%s: status 2 and %r (%s, %s)" % (" ".join(args), said, result.returncode,
                                                                         lines[:1]))


def main():
    work = tempfile.mkdtemp(prefix="kabumi-net-")
    try:
        command_line(work)
        play_through_proxy(work)
        killed_peer(work)
        third_caller_and_junk(work)
        other_data(work)
        games_that_differ(work)
        both_leave(work)
        recording_faults(work)
        refusals(work)
        strangers_at_a_waiting_host(work)
        empty_packets(work)
        lying_peers(work)
        recording_leftovers(work)
        odd_files_in_the_data(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
