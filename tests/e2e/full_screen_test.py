#!/usr/bin/env python3
# F11 and Alt+Enter under a window manager: the window covers the screen exactly and comes back where the
# manager had put it (window_test.py checks the same on a display without one).
import sys

from harness import run, start_running
from window_test import MAPS, full_screen_keys

# A small manager from Debian that knows the full-screen state; the server's built-in font is enough for it.
MANAGER = ["evilwm", "-fn", "fixed"]


def test(game):
    start_running(game)
    full_screen_keys(game)


if __name__ == "__main__":
    sys.exit(run(test, MAPS, window_manager=MANAGER))
