// Full screen: the window's own keys (F11 and Alt+Enter) in front of the game's, filling the screen and giving the window back.
#pragma once

#include "shell/game_window.h"

// Fills the screen with the window or gives it back its place and size (fullScreen in settings.h tells which).
void setFullScreen(bool on);

// How the window fills the screen and gives it back: GLUT's own calls, unless a platform layer puts in its own
// (full_screen_x11.h).
extern void (*fillScreen)(bool on);

// The callbacks with F11 and Alt+Enter taken by the window before the game's key callbacks: the game never
// sees those keys, so they reach no key table and no recording.
GameCallbacks withWindowKeys(const GameCallbacks& game);
