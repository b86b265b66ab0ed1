// The game's frames in a network game: fixed 1/60 s steps on a counted clock, both players' inputs as key
// events, and every confirmed frame written as a recording and printed, the same on both sides.
#pragma once

#include <cstdint>

#include "net/packet.h"

// Puts the clock on the frame counter (and the recording's start-up records); call before the game starts up.
void startNetFrames();
// After the start-up: the start-up's output and checksum become frame 0 of the recording (if one is open);
// from now on the console is held back until each frame is confirmed. A game under other rules than the built
// ones (corner help, agreed in the handshake) says so first, as a recorder's game does.
void beginNetFrames(const char* gameVersion, bool cornerHelpOn = false);
// The drawing of a new frame in a window (null: none, the drawn frame's timers alone).
extern void (*netDrawFrame)();
// Called as each run of a frame begins, before its inputs are pressed; null in the game. A test program's
// fault goes here (it disturbs the world so that this side's game differs from the other's).
extern void (*netFrameFault)(int frame);
// Runs one frame; the rollback's RunFrame.
void runNetFrame(int frame, const NetInput* inputs, bool replaying);
// The frame's results become the game's: its recording bytes are written and its console lines printed.
void confirmNetFrame(int frame, const NetInput* inputs);
// Ends the recording (its end mark) and closes it; again, it does nothing.
void endNetFrames();
