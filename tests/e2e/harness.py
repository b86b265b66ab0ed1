# End-to-end harness: the real game in its own Xvfb, driven by xdotool, watched through its console and screenshots.
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SCREEN = "1024x768x24"
WINDOW = 600  # the game's window is 600 x 600 at (100, 100)


class Failure(Exception):
    pass


class DisplayLost(Failure):
    pass


class TooSlow(Failure):
    """A moment the test must catch passed before the machine let it look: a fresh game tries again."""
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok:", message)


class Image:
    """An RGB picture read from a binary PPM."""

    def __init__(self, data):
        parts = []
        pos = 0
        while len(parts) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            parts.append(data[pos:end])
            pos = end
        if parts[0] != b"P6" or int(parts[3]) != 255:
            raise Failure("unexpected screenshot format")
        self.width, self.height = int(parts[1]), int(parts[2])
        self.pixels = data[pos + 1:pos + 1 + self.width * self.height * 3]

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]

    def save(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            f.write(self.pixels)


def box_points(box, step=3):
    x0, y0, x1, y1 = box
    for y in range(y0, y1, step):
        for x in range(x0, x1, step):
            yield x, y


def fraction(image, box, predicate, step=3):
    """Share of sampled pixels in box (x0, y0, x1, y1) for which predicate(r, g, b) holds."""
    hits = total = 0
    for x, y in box_points(box, step):
        total += 1
        hits += 1 if predicate(*image.at(x, y)) else 0
    return hits / total


def changed(a, b, box, threshold=40, step=3, dx=0, dy=0):
    """Share of sampled pixels in box that differ by more than threshold (sum over channels) between a and b,
    with b looked at shifted by (dx, dy)."""
    hits = total = 0
    for x, y in box_points(box, step):
        xb, yb = x + dx, y + dy
        if not (0 <= xb < b.width and 0 <= yb < b.height):
            continue
        pa, pb = a.at(x, y), b.at(xb, yb)
        total += 1
        if abs(pa[0] - pb[0]) + abs(pa[1] - pb[1]) + abs(pa[2] - pb[2]) > threshold:
            hits += 1
    return hits / max(total, 1)


def luminance_table(image):
    """Summed-area table of the picture's luminance, (width + 1) x (height + 1), built once per picture."""
    if getattr(image, "table", None) is None:
        w, h, px = image.width, image.height, image.pixels
        table = [0] * ((w + 1) * (h + 1))
        for y in range(h):
            row_sum = 0
            base = y * w * 3
            above = y * (w + 1)
            here = (y + 1) * (w + 1)
            for x in range(w):
                i = base + x * 3
                row_sum += px[i] * 3 + px[i + 1] * 6 + px[i + 2]
                table[here + x + 1] = table[above + x + 1] + row_sum
        image.table = table
    return image.table


def tile_mean(image, x, y, k):
    """Mean luminance (0-255) of the k x k tile with its corner at (x, y)."""
    t, w = luminance_table(image), image.width + 1
    total = t[(y + k) * w + x + k] - t[y * w + x + k] - t[(y + k) * w + x] + t[y * w + x]
    return total / (10.0 * k * k)


def tiles_changed(a, b, box, dx=0, dy=0, k=9, threshold=10):
    """Share of k x k tiles of box whose mean luminance differs by more than threshold between a and b
    looked at shifted by (dx, dy). Averaging over tiles hides fine texture and subpixel placement."""
    x0, y0, x1, y1 = box
    hits = total = 0
    for y in range(y0, y1 - k, k):
        for x in range(x0, x1 - k, k):
            xb, yb = x + dx, y + dy
            if not (0 <= xb and xb + k <= b.width and 0 <= yb and yb + k <= b.height):
                continue
            total += 1
            if abs(tile_mean(a, x, y, k) - tile_mean(b, xb, yb, k)) > threshold:
                hits += 1
    return hits / max(total, 1)


def best_shift(a, b, box, span=80, axis="x"):
    """The shift in pixels that best maps box of a onto b, and the share of tiles still differing there."""
    best = (None, 2.0)
    for d in range(-span, span + 1):
        dx, dy = (d, 0) if axis == "x" else (0, d)
        c = tiles_changed(a, b, box, dx, dy)
        if c < best[1]:
            best = (d, c)
    return best


# Generous limits that only stop a hung game; every wait ends as soon as the game shows what is awaited.
SAFETY_SECONDS = float(os.environ.get("KABUMI_E2E_SAFETY", "300"))


class Display:
    """A private Xvfb server; Xvfb picks a free display number itself. A server that reports a number but
    cannot be reached (another one raced it for that number) is replaced by a fresh one. With a window manager
    (a command), it runs on the server before any game starts."""

    def __init__(self, window_manager=None):
        self.window_manager = window_manager
        self.manager = None

    def __enter__(self):
        for attempt in range(5):
            if self.start():
                return self
            self.stop()
        raise Failure("no Xvfb server could be started")

    def start(self):
        read_end, write_end = os.pipe()
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            # -r: no auto-repeat; on a loaded machine a repeat can slip past the game's filter and act twice.
            ["Xvfb", "-r", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=self.log)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    return False
                number += chunk
        self.name = ":" + number.decode().strip()
        probe = subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=self.name),
                               capture_output=True, timeout=SAFETY_SECONDS)
        if probe.returncode != 0 or self.process.poll() is not None:
            return False
        return self.window_manager is None or self.start_manager()

    def start_manager(self):
        """Starts the window manager and waits until it has claimed the screen (its check window is up)."""
        env = dict(os.environ, DISPLAY=self.name)
        self.manager = subprocess.Popen(self.window_manager, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.time() + SAFETY_SECONDS
        while time.time() < deadline and self.manager.poll() is None:
            root = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True,
                                  text=True, timeout=SAFETY_SECONDS)
            if "window id" in root.stdout:
                return True
            time.sleep(0.1)
        return False

    @staticmethod
    def end(process):
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    def stop(self):
        if self.manager is not None:
            self.end(self.manager)
            self.manager = None
        self.end(self.process)
        self.log.close()

    def __exit__(self, *exc):
        self.stop()


class Follower:
    """A game's state as it plays, from its growing recording: kabumi_follow replays it on each look."""

    def __init__(self, program, recording, folder):
        self.process = subprocess.Popen([program, recording], cwd=folder, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def look(self):
        self.process.stdin.write("\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise Failure("kabumi_follow ended")
        return json.loads(line)

    def close(self):
        self.process.stdin.close()
        self.process.wait(30)


def prepare_run_folder(game_dir, maps):
    """A fresh run folder: the game's models, textures and sounds, and our own maps {number: text}."""
    folder = tempfile.mkdtemp(prefix="kabumi-e2e-")
    for sub in ("models", "textures", "sounds"):
        shutil.copytree(os.path.join(game_dir, sub), os.path.join(folder, sub))
    os.mkdir(os.path.join(folder, "maps"))
    for number, text in maps.items():
        with open(os.path.join(folder, "maps", "%02d.map" % number), "w") as f:
            f.write(text)
    return folder


def sanitizer_env(binary):
    """For a sanitized game: load ASan first and keep the GL driver mapped, so its own leaks stay suppressible."""
    try:
        libraries = subprocess.run(["ldd", binary], capture_output=True, text=True, timeout=30).stdout
    except (OSError, subprocess.SubprocessError):
        return {}
    asan = [line.split()[2] for line in libraries.splitlines() if "libasan" in line and "=>" in line]
    if not asan:
        return {}
    preload = asan[:1] + sorted(glob.glob("/usr/lib/*/dri/swrast_dri.so"))[:1]
    options = os.environ.get("ASAN_OPTIONS", "halt_on_error=1")
    return {"LD_PRELOAD": " ".join(preload), "ASAN_OPTIONS": options + ":verify_asan_link_order=0"}


class Game:
    """The real kabumi binary running in a prepared folder on a display; or another program, such as a test
    build of it that takes commands on its standard input."""

    def __init__(self, display, game_dir, maps, program="kabumi", args=(), commands=False, config=None):
        self.display = display
        self.folder = prepare_run_folder(game_dir, maps)
        # The game's remembered settings live in the run folder (or the given one), never in the user's own.
        self.config = config or os.path.join(self.folder, "config")
        self.console_path = os.path.join(self.folder, "console.txt")
        binary = os.path.join(game_dir, program)
        # The helper programs (xdotool, import) get the display but never the game's sanitizer preload.
        env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy")
        # (and a seat kept for a network game's restart in the run folder too)
        game_env = dict(env, XDG_CONFIG_HOME=self.config, XDG_STATE_HOME=os.path.join(self.folder, "state"),
                        **sanitizer_env(binary))
        self.console_file = open(self.console_path, "wb")
        # Standard output alone when another program's own lines go to standard error; those are kept
        # apart, so a display lost at its start is still recognised.
        self.errors_path = os.path.join(self.folder, "errors.txt")
        self.errors_file = subprocess.STDOUT if program == "kabumi" else open(self.errors_path, "wb")
        self.process = subprocess.Popen([binary] + list(args), cwd=self.folder, env=game_env,
                                        stdin=subprocess.PIPE if commands else None, stdout=self.console_file,
                                        stderr=self.errors_file)
        self.window = None
        self.env = env

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, capture_output=True,
                              text=True, timeout=SAFETY_SECONDS)

    def wait_for_window(self, timeout=SAFETY_SECONDS):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.process.poll() is not None:
                said = (self.console() + self.errors()).strip()
                if "failed to open display" in said:
                    raise DisplayLost(said)
                raise Failure("the game ended before its window opened (status %d):\n%s" % (self.process.returncode, said))
            # Only once it shows: under a window manager the window exists a while before the manager maps it,
            # and focusing it before then would wait for ever.
            found = self.xdotool("search", "--onlyvisible", "--name", "^kabumi$").stdout.split()
            if found:
                self.window = found[0]
                # Without a window manager the keyboard follows the pointer: keep it inside the window.
                self.xdotool("mousemove", 400, 400)
                self.xdotool("windowfocus", "--sync", self.window)
                return
            time.sleep(0.2)
        raise Failure("no kabumi window appeared")

    def command(self, line):
        """One line to a test build's standard input."""
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()

    def errors(self):
        """What another program wrote on its standard error ("" for the game, whose errors are in the console)."""
        if not os.path.exists(self.errors_path):
            return ""
        with open(self.errors_path, "rb") as f:
            return f.read().decode("latin-1")

    def console(self):
        self.console_file.flush()
        with open(self.console_path, "rb") as f:
            return f.read().decode("latin-1")

    def wait_for_console(self, text, count=1, timeout=SAFETY_SECONDS):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.console().count(text) >= count:
                return True
            if self.process.poll() is not None:
                break
            time.sleep(0.1)
        return self.console().count(text) >= count

    # The frame-rate key f prints one line per frame update while it is held: the tests count frames and
    # add up game time with it, so no wait depends on how fast this machine draws.
    def frame_lines(self, since=0):
        return [line for line in self.console()[since:].splitlines() if "av:" in line]

    def mark(self):
        return len(self.console())

    def drawn_frames(self, since):
        """The frames drawn after the console mark since, as their lengths in seconds: the frame-rate key
        prints one line per drawn frame, however many simulation steps the frame was played in."""
        frames = []
        for line in self.frame_lines(since):
            try:
                rate = float(line.split()[0][2:])
            except (ValueError, IndexError):
                continue
            frames.append(1.0 / rate if 0.0 < rate < float("inf") else 0.0)
        return frames

    def game_seconds(self, since):
        """Game time stepped by the frames drawn since the console mark since."""
        return sum(self.drawn_frames(since))

    def hold_f(self):
        self.xdotool("keydown", "f")
        self.f_held = True

    def release_f(self):
        self.xdotool("keyup", "f")
        self.f_held = False

    def _with_f(self, action):
        """Runs action with f held, pressing it only if it is not held already."""
        own = not getattr(self, "f_held", False)
        if own:
            self.hold_f()
        try:
            return action()
        finally:
            if own:
                self.release_f()

    def _wait_lines(self, since, count, what):
        """Waits until count frames have been drawn after the console mark since."""
        deadline = time.time() + SAFETY_SECONDS
        while len(self.drawn_frames(since)) < count:
            if self.process.poll() is not None:
                raise Failure("the game ended while waiting for " + what)
            if time.time() > deadline:
                raise Failure("no frames drawn while waiting for " + what)
            time.sleep(0.02)

    def frames(self, count=3):
        """Waits until count more frames have been drawn."""
        def wait():
            self._wait_lines(self.mark(), count, "%d frames" % count)
        self._with_f(wait)

    def wait_game_time(self, seconds, since=None):
        """Waits until the game's clock has stepped seconds since the console mark (default: now)."""
        start = self.mark() if since is None else since

        def wait():
            deadline = time.time() + SAFETY_SECONDS
            while self.game_seconds(start) < seconds:
                if self.process.poll() is not None:
                    raise Failure("the game ended while waiting for %.2f s of game time" % seconds)
                if time.time() > deadline:
                    raise Failure("the game's clock did not reach %.2f s" % seconds)
                time.sleep(0.02)
        self._with_f(wait)

    def key(self, name, frames=3):
        """Press and release a key, held for a few drawn frames so that one of them surely sees it."""
        def press():
            # Counted from when the X server has the press (xdotool waits for it): earlier frames may not see it.
            self.xdotool("keydown", name)
            self._wait_lines(self.mark(), frames, "the key " + name)
            self.xdotool("keyup", name)
        self._with_f(press)

    def hold(self, names, seconds):
        """Holds keys for seconds of game time."""
        def press():
            for name in names:
                self.xdotool("keydown", name)
            self.wait_game_time(seconds)
            for name in names:
                self.xdotool("keyup", name)
            self._wait_lines(self.mark(), 2, "the release of " + " ".join(names))
        self._with_f(press)

    def drag(self, button, start, end, steps=6):
        """Drag with a mouse button held, in window pixels, moving in small steps."""
        x0, y0 = start
        x1, y1 = end
        self.xdotool("mousemove", "--window", self.window, x0, y0)
        self.xdotool("mousedown", button)
        for i in range(1, steps + 1):
            self.xdotool("mousemove", "--window", self.window, x0 + (x1 - x0) * i // steps,
                         y0 + (y1 - y0) * i // steps)
        self.xdotool("mouseup", button)
        # Motion changes the camera at once; the frames after it show the result.
        self.frames()

    def screenshot(self, settle=3):
        """The game window's pixels, after settle more frame updates."""
        if settle:
            self.frames(settle)
        result = subprocess.run(["import", "-window", self.window, "-depth", "8", "ppm:-"], env=self.env,
                                capture_output=True, timeout=SAFETY_SECONDS)
        if result.returncode != 0:
            raise Failure("screenshot failed: " + result.stderr.decode())
        image = Image(result.stdout)
        # KABUMI_E2E_SAVE=folder keeps every screenshot for a look afterwards.
        keep = os.environ.get("KABUMI_E2E_SAVE")
        if keep:
            os.makedirs(keep, exist_ok=True)
            self.shots = getattr(self, "shots", 0) + 1
            image.save(os.path.join(keep, "shot%02d.ppm" % self.shots))
        check(image.width == WINDOW and image.height == WINDOW,
              "window is %dx%d" % (image.width, image.height))
        return image

    def save_png(self, path):
        subprocess.run(["import", "-window", self.window, path], env=self.env, check=True, timeout=SAFETY_SECONDS)

    def wait_picture(self, condition, what):
        """Screenshots until condition(picture) holds; the last one, whatever it shows, at the safety limit."""
        deadline = time.time() + SAFETY_SECONDS
        while True:
            picture = self.screenshot()
            if condition(picture) or time.time() > deadline or self.process.poll() is not None:
                return picture
            print("waiting for", what)

    def quit(self):
        """Escape, held until the game is gone (however slow its frames); the exit status."""
        self.xdotool("keydown", "Escape")
        status = self.wait_exit()
        self.xdotool("keyup", "Escape")
        return status

    def wait_exit(self, timeout=SAFETY_SECONDS):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.console_file.close()
        if self.errors_file is not subprocess.STDOUT:
            self.errors_file.close()


def run(test, maps, keep_on_failure=True, program="kabumi", args=(), commands=False, window_manager=None):
    """Runs test(game) on a fresh display with a fresh game (or another program: a path, or a name in the run
    folder; with commands, a pipe to its standard input; with window_manager, a command that manages the
    display's windows); exit status 0 when it passes."""
    game_dir = os.environ.get("KABUMI_GAME_DIR") or sys.argv[1]
    for attempt in range(5):
        with Display(window_manager) as display:
            game = Game(display, game_dir, maps, program, args, commands)
            try:
                game.wait_for_window()
                # Held for the whole test: its lines count the frames, and no release and press of it can
                # meet in the window system's key-repeat filter.
                game.hold_f()
                test(game)
            except DisplayLost as lost:
                # Another X server on this machine took our display away before the game opened it.
                print("display %s lost before the game started (%s): starting again" % (display.name, lost))
                game.close()
                shutil.rmtree(game.folder, ignore_errors=True)
                continue
            except TooSlow as slow:
                print("too slow to look in time (%s): starting again" % slow)
                game.close()
                shutil.rmtree(game.folder, ignore_errors=True)
                continue
            except Failure as failure:
                print("FAILED:", failure)
                print("---- console ----")
                print(game.console()[-3000:])
                if keep_on_failure:
                    print("run folder kept at", game.folder)
                game.close()
                return 1
            game.close()
            shutil.rmtree(game.folder, ignore_errors=True)
        print("passed")
        return 0
    print("FAILED: no display stayed usable for the game, or no attempt looked in time")
    return 1


# Colour tests for the generated screens.
def dark_banner(r, g, b):
    return r < 70 and g < 75 and b < 110 and b >= r


def yellowish(r, g, b):
    return r > 200 and g > 150 and b < 140


# The middle band of the view, where the banner screens lie.
BANNER_BOX = (40, 240, 560, 360)
# The scene seen through the panel's window (above the players' band).
SCENE_BOX = (20, 60, 580, 480)
# The players' band at the bottom of the panel.
BAND_BOX = (20, 500, 580, 590)


def with_far_cage(rows, column=60):
    """Adds, far outside the view, an enemy walled into one cell and the exit under a block, so the exit
    stays shut and nothing moves on screen unless the test makes it."""
    rows = list(rows)
    while len(rows) < 3:
        rows.append("")
    extra = {0: "WWW", 1: "WEW X", 2: "WWW"}
    for r, text in extra.items():
        rows[r] = rows[r].ljust(column) + text
    return "\n".join(rows) + "\n"


def press_until(game, name, text):
    """Presses a command key until its console line has come once more."""
    count = game.console().count(text)
    game.xdotool("keydown", name)
    found = game.wait_for_console(text, count + 1)
    game.xdotool("keyup", name)
    check(found, "%s prints %s" % (name, text))


def start_running(game):
    """From the start screen into the running game, past the start-of-map blinking."""
    check(game.wait_for_console("PRESS SPACEBAR TO CONTINUE"), "start screen waits for the space bar")
    game.key("space")
    # A fresh player blinks for two seconds of game time; wait it out so pictures are steady.
    game.wait_game_time(2.5)


def scaled_difference(a, b, factor, box, centre=(300, 300), step=4):
    """Share of pixels of b in box that differ from a magnified by factor about centre."""
    hits = total = 0
    cx, cy = centre
    for x, y in box_points(box, step):
        xa = int(round(cx + (x - cx) / factor))
        ya = int(round(cy + (y - cy) / factor))
        pa, pb = a.at(xa, ya), b.at(x, y)
        total += 1
        if abs(pa[0] - pb[0]) + abs(pa[1] - pb[1]) + abs(pa[2] - pb[2]) > 40:
            hits += 1
    return hits / total


def brightness(image, box, step=3):
    total = count = 0
    for x, y in box_points(box, step):
        r, g, b = image.at(x, y)
        total += r + g + b
        count += 1
    return total / (3.0 * count)


def _grey(p):
    r, g, b = p
    return r > 110 and abs(r - g) < 22 and abs(g - b) < 45


def solid_grey_centre(image, box, step=2):
    """Centre of the thick light-grey parts of the view (walls, not the floor's thin grid lines), or None."""
    x0, y0, x1, y1 = box
    sx = sy = n = 0
    for y in range(y0, y1, step):
        for x in range(x0, x1, step):
            if (_grey(image.at(x, y)) and _grey(image.at(x + 3, y)) and _grey(image.at(x - 3, y))
                    and _grey(image.at(x, y + 3)) and _grey(image.at(x, y - 3))):
                sx += x
                sy += y
                n += 1
    return (sx / n, sy / n) if n > 50 else None


def reddish(r, g, b):
    return r > 160 and g < 90 and b < 90
