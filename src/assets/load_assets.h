// Start-up loading: every sample, model and texture, and the display lists the game draws with.
#pragma once

// Runs once, with the window's OpenGL context current; ends by starting a new one-player game.
void loadAssets();
// Compiles list as the overlays are: the whole texture, white, on the 2 x 2 square the HUD scales (a program
// that shows its own picture in an overlay's place).
void compileOverlay(int list, unsigned texture);
