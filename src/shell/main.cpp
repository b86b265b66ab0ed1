// Process entry: opens the game window, wires the callbacks, loads everything and runs the main loop.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

#include "pad/pad.h"
#include "shell/game_window.h"
#include "shell/held_keys_x11.h"
#include "shell/settings.h"
#include "sim/frame_steps.h"

// The frame update, then the settings written if the player changed any.
static void updateAndKeepSettings()
{
    updateDrawnFrame();
    keepSettings(false);
}

static void keepSettingsAtExit()
{
    keepSettings(true);
}

int main(int argc, char** argv)
{
    // Every console line is an event a watcher may wait for, even when stdout is a pipe or a file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // Before the sound starts SDL: the pads' set-up keeps SDL's hands off Ctrl+C for both. No pad support is no news.
    padInit();
    GameCallbacks callbacks = gameCallbacks;
    callbacks.idle = updateAndKeepSettings;
    openGameWindow(&argc, argv, callbacks, true);
    // The game alone asks the X server which keys are down: a recording holds only the key events.
    useX11HeldKeys();
    // The game alone remembers the player's settings: a recording starts from the ones it was built with.
    Settings settings = currentSettings();
    if (loadSettings(settings)) {
        applySettings(settings);
        setFullScreen(settings.fullScreen);
    }
    // The quit key and the window's closing both end the process through exit.
    atexit(keepSettingsAtExit);
    glutMainLoop();
    return 0;
}
