// Still screens: while the clock is paused nothing in the game moves, so frames need come no faster than a display shows them.
#pragma once

// Seconds between two frames while the clock is paused: one refresh of a 60 Hz display.
const double STILL_FRAME_SECONDS = 1.0 / 60.0;

// The start of the idle callback: while the clock is paused, waits until STILL_FRAME_SECONDS have passed since
// the last call. It reads the wall clock, never the game's, so a recording holds nothing of the wait and a
// replay runs the same frames.
void waitOnStillScreen();

// The wall clock in seconds and the sleep the wait uses; tests put their own in.
extern double (*stillScreenClock)();
extern void (*stillScreenSleep)(double seconds);
