// What the window of a network game says about the connection: the wait for the other player, the lag
// during play, and why the game ended. Drawing only: nothing here reaches the game.
#pragma once

// After the window opened: the letters' sheet, and the network game's own start banner in place of the one
// that offers keys only a local game has.
void loadNetWindow();
// The wait before the game (room code and link, or the address to give; who is there), drawn and shown.
void drawNetWaiting();
// Over a drawn frame of the game, before it is shown: the round trip and a mark while the game waits.
void drawNetLag();
// Why the game ended, by its exit status and the network's last line, drawn and shown.
void drawNetEnded(int status, bool otherLeft);
