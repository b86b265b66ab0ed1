#!/usr/bin/env python3
# The network game's benchmark: scripted games between two headless peers through the impairment proxy, for
# round trips of 0, 60, 150 and 250 ms with +-20 ms jitter and 0, 2 and 5 % loss. Prints one table row per
# network: games, desyncs (a checksum stopped the game, or a game both sides ended well left recordings that
# differ or that kabumi-demo check fails), games that never began (the handshake gave up) and games lost part
# way (a side ended with status 3: the other went silent), each counted apart,
# input delay, rollbacks a second, frames replayed, the longest freeze, processor time per frame and bytes a
# second each way, beside the machine's own longest stall meanwhile. Delays and freezes are in the game's time: with --speed K the peers play K times faster
# than 60 frames a second and the proxy's delays shrink by K.
# With --server KABUMI_SERVER --players N (3 or 4) the games are battles of N players through the relay server
# on 127.0.0.1, every player behind his own proxy to the server: the round trip between two players is the
# one given (each link delays a packet a quarter of it, +-10 ms), and each link loses the given share each way,
# so a packet between two players crosses two lossy links. Bytes a second are then each player's and the server's.
# Usage: tools/net_bench/net_bench.py GAME_DIR PROXY [--games N] [--frames F] [--speed K] [--parallel P]
#        [--rtt LIST] [--loss LIST] [--server KABUMI_SERVER --players N]
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

# Seats kept for a restart go to a folder of this run's own, never the player's.
os.environ["XDG_STATE_HOME"] = tempfile.mkdtemp(prefix="kabumi-net-bench-state-")

# The network tests' free-port helper, so the benchmark and the tests pick ports alike.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "net"))
from net_ports import free_port  # noqa: E402


def stats_of(text):
    line = [l for l in text.splitlines() if l.startswith("net-stats:")]
    if not line:
        return None
    words = line[-1].split()[1:]
    return {words[i]: float(words[i + 1]) for i in range(0, len(words) - 1, 2)}


def play(args, work, rtt, loss, seed):
    host_port, proxy_port = free_port(), free_port()
    one_way = rtt / 2.0 / args.speed
    jitter = 20.0 / args.speed if rtt > 0 else 0.0
    proxy = subprocess.Popen([args.proxy, "--listen", str(proxy_port), "--to", str(host_port), "--seed", str(seed),
                              "--delay", str(one_way), "--jitter", str(jitter), "--loss", str(loss), "--idle", "10"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    records = [os.path.join(work, "%d_%s.rec" % (seed, who)) for who in ("host", "join")]
    common = ["--headless", "--script", str(seed), "--speed", str(args.speed), "--stats"]
    net = os.path.join(args.game_dir, "kabumi-net")
    host = subprocess.Popen([net, "--host", str(host_port), "--record", records[0], "--quit-after", str(args.frames)]
                            + common, cwd=args.game_dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    time.sleep(0.2)
    joiner = subprocess.Popen([net, "--join", "127.0.0.1:%d" % proxy_port, "--record", records[1]] + common,
                              cwd=args.game_dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    results = []
    for p in (host, joiner):
        try:
            out, err = p.communicate(timeout=120 + args.frames / 60.0 / args.speed * 4)
        except subprocess.TimeoutExpired:
            p.kill()
            out, err = p.communicate()
        results.append((p.returncode, out, err))
    proxy.kill()
    proxy.wait()
    same = all(os.path.exists(r) for r in records) and open(records[0], "rb").read() == open(records[1], "rb").read()
    checked = False
    if same:
        check = subprocess.run([os.path.join(args.game_dir, "kabumi-demo"), "check", records[0]], cwd=args.game_dir,
                               capture_output=True, text=True)
        checked = check.returncode == 0
    for r in records:
        if os.path.exists(r):
            os.remove(r)
    ended = all(code == 0 for code, _, _ in results)
    desync = any(code == 4 for code, _, _ in results) or (ended and not (same and checked))
    began = "net: the other player joined" in results[0][1] and "net: joined the game" in results[1][1]
    lost = not desync and not ended
    if desync or not ended:
        said = [[l for l in out.splitlines() if l.startswith("net: ")][-2:] for _, out, _ in results]
        sys.stderr.write("game %d (round trip %d ms, loss %d %%): statuses %s, same recordings %s, replay %s, %s\n"
                         % (seed, rtt, loss, [code for code, _, _ in results], same, checked, said))
    return {"desync": desync, "ended": ended, "never_began": lost and not began, "lost": lost and began,
            "host": stats_of(results[0][2]), "join": stats_of(results[1][2])}


def room_play(args, work, rtt, loss, seed):
    """One battle of args.players players through the bench's server, each behind his own proxy."""
    one_way = rtt / 4.0 / args.speed
    jitter = 10.0 / args.speed if rtt > 0 else 0.0
    n = args.players
    records = [os.path.join(work, "%d_%d.rec" % (seed, i)) for i in range(n)]
    proxies, ports = [], []
    for i in range(n):
        port = free_port()
        ports.append(port)
        proxies.append(subprocess.Popen([args.proxy, "--listen", str(port), "--to", str(args.server_port), "--seed",
                                         str(seed * 10 + i), "--delay", str(one_way), "--jitter", str(jitter),
                                         "--loss", str(loss), "--idle", "10"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    net = os.path.join(args.game_dir, "kabumi-net")
    common = ["--headless", "--speed", str(args.speed), "--stats"]
    seats = ",".join(["online"] * (n - 1) + ["hard"] * (4 - n))
    players = [subprocess.Popen([net, "--server", "127.0.0.1:%d" % ports[0], "--battle", seats, "--hurry", "30",
                                 "--record", records[0], "--quit-after", str(args.frames), "--script", str(seed)]
                                + common, cwd=args.game_dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)]
    code = None
    for line in players[0].stdout:
        m = re.match(r"^net: room (\S+) ", line)
        if m:
            code = m.group(1)
            break
    outs = [""]
    if code:
        for i in range(1, n):
            players.append(subprocess.Popen([net, "--server", "127.0.0.1:%d" % ports[i], "--room", code, "--record",
                                             records[i], "--script", str(seed + 7919 * i)] + common,
                                            cwd=args.game_dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                            text=True))
            outs.append("")
    # A player who gave up before the game began leaves the others waiting for him: they are let go too.
    limit = time.monotonic() + 120 + args.frames / 60.0 / args.speed * 4
    gave_up = None
    while any(p.poll() is None for p in players) and time.monotonic() < limit:
        if gave_up is None and any(p.poll() not in (None, 0) for p in players):
            gave_up = time.monotonic()
        if gave_up is not None and time.monotonic() - gave_up > 10:
            break
        time.sleep(0.1)
    results = []
    for i, p in enumerate(players):
        if p.poll() is None:
            p.kill()
        out, err = p.communicate()
        results.append((p.returncode, outs[i] + out, err))
    for proxy in proxies:
        proxy.kill()
        proxy.wait()
    contents = [open(r, "rb").read() if os.path.exists(r) else None for r in records]
    same = len(results) == n and contents[0] is not None and all(c == contents[0] for c in contents)
    checked = False
    if same:
        check = subprocess.run([os.path.join(args.game_dir, "kabumi-demo"), "check", records[0]], cwd=args.game_dir,
                               capture_output=True, text=True)
        checked = check.returncode == 0
    for r in records:
        if os.path.exists(r):
            os.remove(r)
    ended = len(results) == n and all(code == 0 for code, _, _ in results)
    desync = any(code == 4 for code, _, _ in results) or (ended and not (same and checked))
    began = len(results) == n and all("players are in the game" in out or "net: joined the game" in out
                                      for _, out, _ in results)
    lost = not desync and not ended
    if desync or not ended:
        said = [[l for l in out.splitlines() if l.startswith("net: ")][-2:] for _, out, _ in results]
        sys.stderr.write("game %d (round trip %d ms, loss %d %%): statuses %s, same recordings %s, replay %s, %s\n"
                         % (seed, rtt, loss, [code for code, _, _ in results], same, checked, said))
    return {"desync": desync, "ended": ended, "never_began": lost and not began, "lost": lost and began,
            "sides": [stats_of(err) for _, _, err in results] if len(results) == n else []}


def room_row(args, rtt, loss, games, stall):
    good = [g for g in games if g["sides"] and all(g["sides"])]
    sides = [s for g in good for s in g["sides"]]
    seconds = sum(g["sides"][0]["frames"] / 60.0 for g in good) or 1.0
    rollbacks = sum(s["rollbacks"] for s in sides)
    replayed = sum(s["replayed"] for s in sides)
    longest_replay = max([s["longest_replay"] for s in sides] or [0])
    freeze = max([s["longest_gap_ms"] * args.speed for s in sides] or [0])
    long_gaps = sum(s.get("long_gaps", 0) for s in sides)
    delays = sorted({int(g["sides"][0]["delay"]) for g in good})
    cpu = [s["cpu_ms_per_frame"] for s in sides]
    # Bytes at 60 frames a second: what each player handed to UDP and took from it, divided by the speed-up;
    # the server takes in what the players send and sends out what they receive.
    sent = sum(s["sent_Bps"] for s in sides) / max(len(sides), 1) / args.speed
    received = sum(s["received_Bps"] for s in sides) / max(len(sides), 1) / args.speed
    n = args.players
    return ("| %3d ms | %d %% | %5d | %3d | %3d | %3d | %5s | %6.2f | %6.2f (at most %d) | %6.0f ms | %5.2f | %6.0f ms "
            "| %.3f ms | %5.0f / %5.0f B/s | %6.0f / %6.0f B/s |"
            % (rtt, loss, len(games), sum(g["desync"] for g in games), sum(g["never_began"] for g in games),
               sum(g["lost"] for g in games), ",".join(map(str, delays)) or "-",
               rollbacks / float(n) / seconds, replayed / max(rollbacks, 1), longest_replay, freeze,
               long_gaps / float(n) / (seconds / 60.0), stall, sum(cpu) / max(len(cpu), 1), sent, received,
               sent * n, received * n))


def row(args, rtt, loss, games, stall):
    good = [g for g in games if g["host"] and g["join"]]
    seconds = sum(g["host"]["frames"] / 60.0 for g in good) or 1.0
    rollbacks = sum(g[s]["rollbacks"] for g in good for s in ("host", "join"))
    replayed = sum(g[s]["replayed"] for g in good for s in ("host", "join"))
    longest_replay = max([g[s]["longest_replay"] for g in good for s in ("host", "join")] or [0])
    freeze = max([g[s]["longest_gap_ms"] * args.speed for g in good for s in ("host", "join")] or [0])
    long_gaps = sum(g[s].get("long_gaps", 0) for g in good for s in ("host", "join"))
    delays = sorted({int(g["host"]["delay"]) for g in good})
    cpu = [g[s]["cpu_ms_per_frame"] for g in good for s in ("host", "join")]
    # Bytes each way at 60 frames a second: what the peer handed to UDP, divided by the speed-up.
    up = sum(g["host"]["sent_Bps"] for g in good) / max(len(good), 1) / args.speed
    down = sum(g["join"]["sent_Bps"] for g in good) / max(len(good), 1) / args.speed
    return ("| %3d ms | %d %% | %5d | %3d | %3d | %3d | %5s | %6.2f | %6.2f (at most %d) | %6.0f ms | %5.2f | %6.0f ms "
            "| %.3f ms | %5.0f / %5.0f B/s |"
            % (rtt, loss, len(games), sum(g["desync"] for g in games), sum(g["never_began"] for g in games),
               sum(g["lost"] for g in games),
               ",".join(map(str, delays)) or "-", rollbacks / 2.0 / seconds, replayed / max(rollbacks, 1),
               longest_replay, freeze, long_gaps / 2.0 / (seconds / 60.0), stall, sum(cpu) / max(len(cpu), 1), up, down))


class StallWatch:
    """The machine's own stalls meanwhile: the longest that a 1 ms sleep took. On a loaded machine a freeze of
    the game can be no shorter than the time the system left it without the processor."""

    def __init__(self):
        self.longest = 0.0
        self.running = True
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while self.running:
            start = time.monotonic()
            time.sleep(0.001)
            self.longest = max(self.longest, time.monotonic() - start)

    def stop(self):
        self.running = False
        self.thread.join()
        return self.longest


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game_dir")
    parser.add_argument("proxy")
    parser.add_argument("--games", type=int, default=4)
    parser.add_argument("--frames", type=int, default=1200)
    parser.add_argument("--speed", type=float, default=1.0)
    parser.add_argument("--parallel", type=int, default=2)
    parser.add_argument("--rtt", default="0,60,150,250")
    parser.add_argument("--loss", default="0,2,5")
    parser.add_argument("--server", help="kabumi-server: battles through a room of the relay server")
    parser.add_argument("--players", type=int, default=2)
    args = parser.parse_args()
    if args.server:
        args.server = os.path.abspath(args.server)
    args.game_dir = os.path.abspath(args.game_dir)
    args.proxy = os.path.abspath(args.proxy)
    work = tempfile.mkdtemp(prefix="kabumi-net-bench-")
    # A copy of the run folder: a rebuild during the benchmark must not change the programs under it.
    copy = os.path.join(work, "game")
    shutil.copytree(args.game_dir, copy)
    args.game_dir = copy
    server = None
    if args.server:
        # One server for every game, its limits per address lifted: every player comes from 127.0.0.1, at
        # the peers' speed-up.
        args.server_port = free_port()
        server = subprocess.Popen([args.server, "--address", "127.0.0.1", "--port", str(args.server_port),
                                   "--joins-per-second", "10000", "--join-burst", "10000", "--rooms-per-address",
                                   "10000", "--members-per-address", "10000", "--packets-per-second",
                                   str(int(200 * args.speed)), "--packet-burst", str(int(200 * args.speed))],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
    print("%d games a network, %d frames each (%.0f s of play), peers %.0fx faster than real time%s"
          % (args.games, args.frames, args.frames / 60.0, args.speed,
             ", %d players through the relay server" % args.players if server else ""))
    if server:
        print("| round trip (player to player) | loss (each link) | games | desyncs | never began | lost part way "
              "| input delay | rollbacks/s (each player) | frames replayed per rollback | longest freeze "
              "| freezes > 100 ms a minute | machine's longest stall | CPU per frame | bytes/s each player sent / "
              "received | bytes/s server in / out |")
        print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    else:
        print("| round trip | loss | games | desyncs | never began | lost part way | input delay | rollbacks/s (each side) "
              "| frames replayed per rollback | longest freeze | freezes > 100 ms a minute | machine's longest stall "
              "| CPU per frame | bytes/s host->joiner / joiner->host |")
        print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    total = desyncs = never = lost = 0
    seed = 1000
    try:
        for rtt in [int(x) for x in args.rtt.split(",")]:
            for loss in [int(x) for x in args.loss.split(",")]:
                watch = StallWatch()
                with concurrent.futures.ThreadPoolExecutor(args.parallel) as pool:
                    game = room_play if server else play
                    jobs = [pool.submit(game, args, work, rtt, loss, seed + i) for i in range(args.games)]
                    games = [j.result() for j in jobs]
                stall = watch.stop() * 1000.0
                seed += args.games
                total += len(games)
                desyncs += sum(g["desync"] for g in games)
                never += sum(g["never_began"] for g in games)
                lost += sum(g["lost"] for g in games)
                print((room_row if server else row)(args, rtt, loss, games, stall), flush=True)
    finally:
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)
    print("%d games, %d desyncs, %d never began, %d lost part way" % (total, desyncs, never, lost))


if __name__ == "__main__":
    main()
