// Start-up loading: every sample, model and texture, and the display lists the game draws with.
#pragma once

// Runs once, with the window's OpenGL context current; ends by starting a new one-player game.
void loadAssets();
