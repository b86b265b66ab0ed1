// The game in a browser tab: the same window, callbacks, loading and remembered settings as the game program,
// driven by the page's frames. The settings folder is kept in the browser's storage (settings.js).
#include <cstdlib>

#include "pad/pad.h"
#include "shell/game_window.h"
#include "shell/settings.h"
#include "sim/frame_steps.h"
#include "web/web_gl.h"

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
    padInit();
    GameCallbacks callbacks = gameCallbacks;
    callbacks.idle = updateAndKeepSettings;
    openGameWindow(&argc, argv, callbacks, true);
    Settings settings = currentSettings();
    if (loadSettings(settings)) {
        // A page may fill the screen only at the player's key press: the page starts in its window.
        settings.fullScreen = false;
        applySettings(settings);
    }
    atexit(keepSettingsAtExit);
    webMainLoop();
    return 0;
}
