#!/usr/bin/env python3
"""Plays the real game as a player would, with xdotool key presses, while kabumi-demo records it.

It sees the game through kabumi_follow, which replays the recording as it grows; it never touches the game
otherwise. Usage: player.py BUILD_DIR OUT_DIR NAME...  (names: one_player, two_players, game_over, battle).
Writes OUT_DIR/NAME.rec and OUT_DIR/NAME.out (the game's console during the recording).
"""
import collections
import os
import subprocess
import sys
import time

# The window tests' Xvfb and recording watcher serve here too.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from harness import Display, Failure, Follower  # noqa: E402

LOG = os.environ.get("KABUMI_PLAYER_LOG") == "1"
STEP_LIMIT = 0.12  # longest key hold in one look, seconds
SPEED = 5.0        # cells a second at normal speed


class Session:
    """kabumi-demo record in the run folder, and kabumi_follow watching its file."""

    def __init__(self, display, build, rec, out):
        game_dir = os.path.join(build, "game")
        self.env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy")
        if os.path.exists(rec):
            os.remove(rec)
        self.out = open(out, "wb")
        self.game = subprocess.Popen([os.path.join(game_dir, "kabumi-demo"), "record", rec], cwd=game_dir,
                                     env=self.env, stdout=self.out, stderr=subprocess.DEVNULL)
        deadline = time.time() + 60
        while not (os.path.exists(rec) and os.path.getsize(rec) > 40):
            if time.time() > deadline or self.game.poll() is not None:
                raise Failure("the game did not start")
            time.sleep(0.1)
        self.follow = Follower(os.path.join(build, "tools", "follow", "kabumi_follow"), rec, game_dir)
        while not self.xdotool("search", "--name", "^kabumi$").stdout.split():
            if time.time() > deadline:
                raise Failure("no window")
            time.sleep(0.2)
        # Without a window manager the keyboard follows the pointer.
        self.xdotool("mousemove", 400, 400)
        self.held = set()
        self.frames = 0

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, capture_output=True,
                              text=True, timeout=30)

    def look(self):
        state = self.follow.look()
        self.frames = state["frames"]
        return state

    def wait_frames(self, count):
        """Waits until the game has drawn count more frames (the game's own time, not the wall clock)."""
        target = self.look()["frames"] + count
        deadline = time.time() + 120
        while self.look()["frames"] < target:
            if time.time() > deadline or self.game.poll() is not None:
                raise Failure("the game stopped drawing")
            time.sleep(0.05)

    def tap(self, key, frames=3):
        self.xdotool("keydown", key)
        self.wait_frames(frames)
        self.xdotool("keyup", key)
        self.wait_frames(2)

    def hold(self, keys, seconds):
        # One xdotool run for press, wait and release: a loaded machine starts programs slowly.
        keys = list(keys)
        if keys:
            self.xdotool("keydown", *keys, "sleep", "%.3f" % seconds, "keyup", *keys)
        else:
            time.sleep(seconds)

    def drag(self, start, end):
        self.xdotool("mousemove", *start)
        self.xdotool("mousedown", 1)
        for i in range(1, 7):
            self.xdotool("mousemove", start[0] + (end[0] - start[0]) * i // 6, start[1] + (end[1] - start[1]) * i // 6)
            time.sleep(0.05)
        self.xdotool("mouseup", 1)
        self.xdotool("mousemove", 400, 400)

    def finish(self):
        # Held until the game is gone: it quits in the first update that sees the key.
        self.xdotool("keydown", "Escape")
        try:
            self.game.wait(60)
        except subprocess.TimeoutExpired:
            self.game.kill()
            raise Failure("the game did not end on Escape")
        finally:
            self.xdotool("keyup", "Escape")
        self.follow.close()
        self.out.close()


# ---- A player: sees cells, avoids blasts and enemies, bombs blocks and enemies, picks up power-ups ----

PLAYER_KEYS = {
    1: {"+x": "Right", "-x": "Left", "+z": "Down", "-z": "Up", "bomb": "Return", "detonate": "BackSpace"},
    2: {"+x": "d", "-x": "a", "+z": "s", "-z": "w", "bomb": "Tab", "detonate": "q"},
}
DIRS = [(1, 0), (-1, 0), (0, 1), (0, -1)]


def cell(x, z):
    return int(x // 1), int(z // 1)


class Player:
    def __init__(self, number):
        # Bombs carry their owner's actor id: player 1 is 1 and player 2 is 2 in every game.
        self.number = number
        self.keys = PLAYER_KEYS[number]
        self.waited = 0  # looks since our detonator bomb was laid

    def me(self, s):
        return s["p1"] if self.number == 1 else s["p2"]

    def fire(self, s, extra_bomb=None):
        """Cells a bomb's flames may reach (with a cell to spare), and cells beside flames."""
        walls = {cell(w[0], w[1]) for w in s["walls"]}
        danger = set()
        bombs = [(b[0], b[1], b[4]) for b in s["bombs"]]
        if extra_bomb:
            bombs.append(extra_bomb)
        for x, z, flame_life in bombs:
            c = cell(x, z)
            reach = int(round(flame_life * 20)) + 1
            danger.add(c)
            for dx, dz in DIRS:
                for k in range(1, reach + 1):
                    n = (c[0] + dx * k, c[1] + dz * k)
                    if n in walls:
                        break
                    danger.add(n)
            if self.me(s)["powerFlags"] & 0x08:
                for dx in range(-reach, reach + 1):
                    for dz in range(-reach, reach + 1):
                        danger.add((c[0] + dx, c[1] + dz))
        for f in s["flames"]:
            c = cell(f[0], f[1])
            danger.add(c)
            for dx, dz in DIRS:
                danger.add((c[0] + dx, c[1] + dz))
        return danger

    def enemy_zone(self, s, radius=1):
        """Cells within radius steps of a cell an enemy stands on: where he may be before we look again."""
        zone = set()
        for e in s["enemies"]:
            for c in {cell(e[0] - 0.3, e[1] - 0.3), cell(e[0] + 0.3, e[1] + 0.3)}:
                for dx in range(-radius, radius + 1):
                    for dz in range(-radius + abs(dx), radius - abs(dx) + 1):
                        zone.add((c[0] + dx, c[1] + dz))
        return zone

    def escape(self, s, here, blocked, danger, zone):
        """The way to the nearest safe cell, around enemies if there is such a way."""
        way = self.path(s, here, lambda c: c not in danger, blocked, zone - {here})
        way = way or self.path(s, here, lambda c: c not in danger, blocked, self.enemy_zone(s, 1) - {here})
        return way or self.path(s, here, lambda c: c not in danger, blocked, set())

    def blocked(self, s):
        me = self.me(s)
        mine = cell(me["x"], me["z"])
        cells = {cell(w[0], w[1]) for w in s["walls"]}
        if not me["powerFlags"] & 0x60:
            cells |= {cell(b[0], b[1]) for b in s["blocks"]}
            cells |= {cell(b[0], b[1]) for b in s["bombs"] if cell(b[0], b[1]) != mine}
        return cells

    def path(self, s, start, goal, blocked, avoid):
        """Shortest path of cells from start to the first cell for which goal holds."""
        previous = {start: None}
        queue = collections.deque([start])
        while queue:
            c = queue.popleft()
            if goal(c):
                steps = []
                while c is not None:
                    steps.append(c)
                    c = previous[c]
                return steps[::-1]
            for dx, dz in DIRS:
                n = (c[0] + dx, c[1] + dz)
                if n in previous or n in blocked or n in avoid or abs(n[0]) > 200 or abs(n[1]) > 200:
                    continue
                previous[n] = c
                queue.append(n)
        return None

    def move(self, session, s, target):
        """Holds one direction key towards the centre of target, a neighbour of (or equal to) the current cell."""
        me = self.me(s)
        speed = SPEED * (3.0 if me["powerFlags"] & 0x02 else 0.3 if me["powerFlags"] & 0x04 else 1.0)
        tx, tz = target[0] + 0.5, target[1] + 0.5
        dx, dz = tx - me["x"], tz - me["z"]
        here = cell(me["x"], me["z"])
        # Centre across the way first, so corners let us through.
        if target[0] != here[0] and abs(here[1] + 0.5 - me["z"]) > 0.15:
            axis, d = "z", here[1] + 0.5 - me["z"]
        elif target[1] != here[1] and abs(here[0] + 0.5 - me["x"]) > 0.15:
            axis, d = "x", here[0] + 0.5 - me["x"]
        elif abs(dx) >= abs(dz):
            axis, d = "x", dx
        else:
            axis, d = "z", dz
        if abs(d) < 0.05:
            return
        key = self.keys[("+" if d > 0 else "-") + axis]
        session.hold([key], min(abs(d) / speed, STEP_LIMIT))

    def play(self, session, s, goals=("powerups", "exit", "blocks", "enemies")):
        me = self.me(s)
        if me["life"] < 1.0:
            return  # dying
        here = cell(me["x"], me["z"])
        blocked = self.blocked(s)
        # Enemies walk as fast as we do: keep two cells between us, and path three cells around them.
        zone = self.enemy_zone(s, 2)
        wide = self.enemy_zone(s, 3)
        danger = self.fire(s) | zone
        if LOG:
            print("f%d p%d at %.2f,%.2f life %.2f lives %d danger %s bombs %s enemies %s" % (
                s["frames"], self.number, me["x"], me["z"], me["life"], me["lives"], here in danger,
                [(b[0], b[1], round(b[2], 2)) for b in s["bombs"]],
                [(round(e[0], 1), round(e[1], 1)) for e in s["enemies"]]), flush=True)
        if here in danger:
            way = self.escape(s, here, blocked, danger, wide)
            if way and len(way) > 1:
                self.move(session, s, way[1])
            else:
                session.wait_frames(1)
            return
        mine = [b for b in s["bombs"] if b[3] == self.number]
        blocks = {cell(b[0], b[1]) for b in s["blocks"]}
        enemy_cells = {cell(e[0], e[1]) for e in s["enemies"]}
        reach = int(round(me["fireRad"] * 20)) + 1
        detonator = me["powerFlags"] & 0x01
        if mine and detonator:
            # A trap: set it off once an enemy walks into its flames, or when nobody comes.
            self.waited += 1
            walls = {cell(w[0], w[1]) for w in s["walls"]}
            burnt = set()
            near = False
            for b in mine:
                c = cell(b[0], b[1])
                burnt.add(c)
                for dx, dz in DIRS:
                    for k in range(1, int(round(b[4] * 20)) + 1):
                        n = (c[0] + dx * k, c[1] + dz * k)
                        if n in walls or n in blocks:
                            break
                        burnt.add(n)
                near = near or any(abs(e[0] - c[0]) + abs(e[1] - c[1]) < 6 for e in enemy_cells)
            if burnt & enemy_cells or not near or self.waited > 60:
                session.hold([self.keys["detonate"]], 0.08)
                self.waited = 0
            else:
                session.wait_frames(2)
            return

        def worth_a_bomb(c):
            for dx, dz in DIRS:
                if (c[0] + dx, c[1] + dz) in blocks and "blocks" in goals:
                    return True
                for k in range(1, reach + 2):
                    n = (c[0] + dx * k, c[1] + dz * k)
                    if n in blocked:
                        break
                    if n in enemy_cells and "enemies" in goals:
                        return True
            # With the detonator a bomb is a trap: lay it where enemies are about.
            return bool(detonator and "enemies" in goals and
                        any(abs(e[0] - c[0]) + abs(e[1] - c[1]) <= 4 for e in enemy_cells))

        bombs_left = me["bombLimit"] > len(mine) or me["powerFlags"] & 0x10
        if bombs_left and not mine and worth_a_bomb(here):
            after = self.fire(s, (here[0] + 0.5, here[1] + 0.5, me["fireRad"])) | zone
            escape = self.path(s, here, lambda c: c not in after and c not in wide, blocked, wide - {here})
            if escape and len(escape) <= 5:
                session.hold([self.keys["bomb"]], 0.08)
                return
        targets = set()
        if "powerups" in goals:
            targets |= {cell(p[0], p[1]) for p in s["powerUps"] if p[2] not in (5,)}
        if "exit" in goals and s["exit"][2] and not s["two"]:
            targets.add(cell(s["exit"][0], s["exit"][1]))
        way = None
        if targets:
            way = self.path(s, here, lambda c: c in targets, blocked, danger)
        if not way and not mine:
            way = self.path(s, here, worth_a_bomb, blocked, danger)
        if way and len(way) > 1:
            self.move(session, s, way[1])
        elif way:
            self.move(session, s, here)
        else:
            session.wait_frames(1)


# ---- The games of the corpus ----

def start(session, players):
    s = session.look()
    deadline = time.time() + 60
    while "PRESS SPACEBAR" not in open(session.out.name, "rb").read().decode("latin-1"):
        if time.time() > deadline:
            raise Failure("no start screen")
        time.sleep(0.2)
    if players == 2:
        session.tap("2")
    session.tap("space")
    return s


def continue_if_waiting(session, s):
    if s["paused"]:
        session.tap("space")
        return True
    return False


def one_player(session):
    """Map 01 played to its end (power-ups, enemies, the exit), a camera drag, then the next map a while."""
    start(session, 1)
    p1 = Player(1)
    deadline = time.time() + 480
    dragged = False
    while time.time() < deadline:
        s = session.look()
        if s["map"] >= 2:
            break
        if continue_if_waiting(session, s):
            continue
        if not dragged and session.frames > 150:
            session.drag((420, 300), (380, 330))
            dragged = True
        p1.play(session, s)
    s = session.look()
    if s["map"] < 2:
        raise Failure("map 01 was not finished in time")
    continue_if_waiting(session, s)
    end = time.time() + 25
    while time.time() < end:
        s = session.look()
        if continue_if_waiting(session, s):
            continue
        p1.play(session, s)
    session.finish()


def two_players(session):
    """Both players on map 01: bombs, blocks, power-ups, the frame-rate key, until one has lost a life or a while."""
    start(session, 2)
    players = [Player(1), Player(2)]
    end = time.time() + 70
    session.hold(["f"], 0.3)
    while time.time() < end:
        s = session.look()
        if continue_if_waiting(session, s):
            continue
        for p in players:
            p.play(session, session.look(), goals=("powerups", "blocks"))
    session.finish()


def game_over(session):
    """One player who stands on his own bombs until his lives are gone: a game over, then a new game."""
    start(session, 1)
    deadline = time.time() + 240
    p1 = Player(1)
    while time.time() < deadline:
        s = session.look()
        if s["screen"] == 2:
            break
        if continue_if_waiting(session, s):
            continue
        me = s["p1"]
        if me["life"] == 1.0 and not s["bombs"]:
            # Walk a step for the look of it, then stand on a fresh bomb.
            p1.move(session, s, cell(me["x"], me["z"]))
            session.hold(["Return"], 0.08)
        session.wait_frames(5)
    if session.look()["screen"] != 2:
        raise Failure("no game over in time")
    session.wait_frames(20)
    session.finish()


def battle(session):
    """Battle with four computers (hard, easy, normal, hard) on the first arena, the hurry-up at its shortest
    (0:30), until the first round has been decided; then, with no key, the round-end screen until the second
    round begins by itself, and that round a moment."""
    start_screen = time.time() + 60
    while "PRESS SPACEBAR" not in open(session.out.name, "rb").read().decode("latin-1"):
        if time.time() > start_screen:
            raise Failure("no start screen")
        time.sleep(0.2)
    session.tap("4")
    # Seat 1 from player 1's keys on to the computer at hard, seat 2 back to easy, seat 4 on to hard.
    for _ in range(8):
        session.tap("Right")
    session.tap("Down")
    session.tap("Left")
    session.tap("Down")
    session.tap("Down")
    session.tap("Right")
    # The hurry-up's row, from 2:00 down to 0:30.
    session.tap("Down")
    session.tap("Down")
    for _ in range(6):
        session.tap("Left")
    session.tap("Return")
    # Only a hung game runs this long: on a busy machine the four computers' round draws at a fraction of real time.
    deadline = time.time() + 900
    while "Round 1: " not in open(session.out.name, "rb").read().decode("latin-1"):
        if time.time() > deadline:
            raise Failure("the round was not decided in time")
        session.wait_frames(30)
    text = open(session.out.name, "rb").read().decode("latin-1")
    if "Hurry up!" not in text:
        raise Failure("the round ended before the hurry-up")
    deadline = time.time() + 600
    while "Battle round 2 " not in open(session.out.name, "rb").read().decode("latin-1"):
        if time.time() > deadline:
            raise Failure("the second round did not begin by itself")
        session.wait_frames(30)
    session.wait_frames(30)
    session.finish()


GAMES = {"one_player": one_player, "two_players": two_players, "game_over": game_over, "battle": battle}


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    build, out_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(out_dir, exist_ok=True)
    status = 0
    for name in sys.argv[3:]:
        rec, out = os.path.join(out_dir, name + ".rec"), os.path.join(out_dir, name + ".out")
        print("recording %s ..." % name, flush=True)
        started = time.time()
        with Display() as display:
            session = Session(display, build, rec, out)
            try:
                GAMES[name](session)
            except Failure as failure:
                print("%s: FAILED: %s" % (name, failure), flush=True)
                session.game.kill()
                session.follow.process.kill()
                status = 1
                continue
        print("%s: %d frames, %d bytes, %.0f s of play" % (name, session.frames, os.path.getsize(rec),
                                                             time.time() - started), flush=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
