// Headless play driver: a map from text, held keys, frames of chosen length, and what they left behind.
#pragma once

#include <string>

// Fresh world (resetWorld), the named sound samples loaded into the recorder, the game running
// (no overlay, clock going) in the chosen mode on the map given as text; sound calls cleared.
// The exit lies out of reach at (-1000, -1000) unless the map has an X.
void startPlay(const char* mapText, bool twoPlayers = false);

void holdKey(unsigned char key);
void releaseKey(unsigned char key);
void holdSpecial(int key);
void releaseSpecial(int key);
// Holds a command key for exactly one frame.
void tapKey(unsigned char key, double delta = 0.05);
void tapSpecial(int key, double delta = 0.05);

// The clock's part of a frame: the driver's clock steps by delta; frameTime and frameDelta follow it
// (frameDelta 0 while clockPaused).
void stepClock(double delta);
// One drawn frame as the game runs it: the clock steps by delta (0 while clockPaused), then
// updateDrawnFrame (one update, or equal steps of at most 1/60 s), then the timers of the drawn frame.
void runFrame(double delta = 0.05);
void runFrames(int count, double delta = 0.05);
// Runs frames until the condition holds or the limit is reached; returns the frames run.
int runUntil(bool (*condition)(), int limit, double delta = 0.05);

// Counts of the world lists, in one line, for failure messages.
std::string worldSummary();
