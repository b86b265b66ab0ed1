// The game program's window: the game's window with the player's remembered settings put back and kept.
#pragma once

// The game's callbacks, with the settings written when the player changed any (after each drawn frame's
// update, and at exit), and the remembered ones put back; full screen too when restoreFullScreen.
void openPlayersWindow(int* argc, char** argv, bool restoreFullScreen);
