// The game in a browser tab: the same window, callbacks, loading and remembered settings as the game program,
// driven by the page's frames. The settings folder is kept in the browser's storage (settings.js).
#include "pad/pad.h"
#include "shell/players_window.h"
#include "web/web_gl.h"

int main(int argc, char** argv)
{
    padInit();
    // A page may fill the screen only at the player's key press: the page starts in its window.
    openPlayersWindow(&argc, argv, false);
    webMainLoop();
    return 0;
}
