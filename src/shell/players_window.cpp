// The game program's window: the remembered settings put back at start, kept after each drawn frame and at exit.
#include "shell/players_window.h"

#include <cstdlib>

#include "shell/full_screen.h"
#include "shell/game_window.h"
#include "shell/settings.h"

// The game's own idle (the still screen's wait, then the update), then the settings once the frame has changed them.
static void idleAndKeepSettings()
{
    gameCallbacks.idle();
    keepSettings(false);
}

static void keepSettingsAtExit()
{
    keepSettings(true);
}

void openPlayersWindow(int* argc, char** argv, bool restoreFullScreen)
{
    GameCallbacks callbacks = gameCallbacks;
    callbacks.idle = idleAndKeepSettings;
    openGameWindow(argc, argv, callbacks, true);
    Settings settings = currentSettings();
    if (loadSettings(settings)) {
        if (!restoreFullScreen)
            settings.fullScreen = false;
        applySettings(settings);
        setFullScreen(settings.fullScreen);
    }
    // The quit key and the window's closing both end the process through exit.
    atexit(keepSettingsAtExit);
}
