// The window's client size, kept current by the reshape callback.
#pragma once

extern int windowWidth;
extern int windowHeight;

void reshape(int width, int height);
