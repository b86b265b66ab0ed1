// Process entry: opens the game window, wires the callbacks, loads everything and runs the main loop.
#include <GL/freeglut.h>

#include <cstdio>

#include "pad/pad.h"
#include "shell/players_window.h"
#include "shell/full_screen_x11.h"
#include "shell/held_keys_x11.h"

int main(int argc, char** argv)
{
    // Every console line is an event a watcher may wait for, even when stdout is a pipe or a file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // Before the sound starts SDL: the pads' set-up keeps SDL's hands off Ctrl+C for both. No pad support is no news.
    padInit();
    // Full screen covers the screen exactly, also without a window manager; the remembered one is put back at once.
    useX11FullScreen();
    // The game alone remembers the player's settings: a recording starts from the ones it was built with.
    openPlayersWindow(&argc, argv, true);
    // The game alone asks the X server which keys are down: a recording holds only the key events.
    useX11HeldKeys();
    glutMainLoop();
    return 0;
}
