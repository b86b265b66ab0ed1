// The frame update: the idle callback that advances the whole game by one frame step.
#pragma once

void updateFrame();

// Asks the window system for a redraw; the shell points it at glutPostRedisplay.
extern void (*postRedisplay)();
