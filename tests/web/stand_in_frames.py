#!/usr/bin/env python3
# The page's GL stand-ins draw what the fixed function draws: the render benchmark's scripted game, built once
# on the desktop's GL 1.1 and once through the stand-ins (kabumi_render_webgl), each frame of the table held
# against the other within the tolerance the page's start screen is held to. Both on Mesa under a private Xvfb.
# Usage: stand_in_frames.py FIXED_BENCH STAND_IN_BENCH RUN_FOLDER
import os
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import Display  # noqa: E402

fixed_bench, stand_in_bench, run_folder = sys.argv[1:4]

# Frames where the sky, walls, blocks, players, a bomb, flames (drawn without depth writes), the panel and its
# numbers all show; the arena camera, a wide window (dark bars, cut by the scissor) and battle's panel too.
CASES = [
    ("start of the scripted game", ["--frames", "2"], 1),
    ("a bomb dropped", ["--frames", "130"], 129),
    ("flames", ["--frames", "200"], 199),
    ("the arena camera", ["--frames", "200", "--camera", "arena"], 199),
    ("a wide window", ["--frames", "200", "--window", "800x600"], 199),
    ("a battle of four, players 3 and 4 in their colours", ["--battle", "1", "--frames", "200"], 199),
]

# As for the page's start screen: a pixel differs when a channel is more than CLOSE apart; at most FEW_DIFFERENT
# of them may, and the mean difference per channel stays under MEAN_LIMIT. A missing texture, a lost colour, a
# triangle drawn out of order or under the wrong state fails by far.
CLOSE = 24
FEW_DIFFERENT = 0.005
MEAN_LIMIT = 1.0


def read_png(path):
    """An 8-bit RGB or RGBA PNG as (width, height, rows of RGB bytes)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + ": not a PNG"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), path + ": not 8-bit RGB"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up, corner = previous[x], previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line) if channels == 3 else bytes(b for i, b in enumerate(line) if i % 4 != 3))
        previous = line
    return width, height, rows


def compare(a, b):
    different, total, pixels = 0, 0, 0
    for row_a, row_b in zip(a[2], b[2]):
        for x in range(0, len(row_a), 3):
            worst = 0
            for c in range(3):
                d = abs(row_a[x + c] - row_b[x + c])
                total += d
                worst = max(worst, d)
            different += worst > CLOSE
            pixels += 1
    return different / pixels, total / (pixels * 3)


def main():
    failures = 0
    with tempfile.TemporaryDirectory(prefix="kabumi-stand-ins-") as work, Display() as display:
        env = dict(os.environ, DISPLAY=display.name, XDG_CONFIG_HOME=work)
        for name, options, frame in CASES:
            shots = []
            for bench in (fixed_bench, stand_in_bench):
                shot = os.path.join(work, "%s-%d.png" % (os.path.basename(bench), frame))
                subprocess.run([bench, run_folder] + options + ["--png", str(frame), shot], env=env, check=True,
                               stdout=subprocess.DEVNULL, timeout=600)
                shots.append(read_png(shot))
            fixed, stand_in = shots
            if fixed[:2] != stand_in[:2]:
                print("FAILED: %s: %dx%d against %dx%d" % (name, fixed[0], fixed[1], stand_in[0], stand_in[1]))
                failures += 1
                continue
            share, mean = compare(fixed, stand_in)
            good = share <= FEW_DIFFERENT and mean <= MEAN_LIMIT
            failures += not good
            print("%s: %s, frame %d: %.3f%% of the pixels more than %d apart, mean difference %.3f" %
                  ("ok" if good else "FAILED", name, frame, share * 100, CLOSE, mean))
    return 1 if failures else 0


sys.exit(main())
