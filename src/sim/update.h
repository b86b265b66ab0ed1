// The frame update: advances the whole game by one step of frameDelta (updateDrawnFrame runs the steps).
#pragma once

void updateFrame();

// Asks the window system for a redraw; the shell points it at glutPostRedisplay.
extern void (*postRedisplay)();
