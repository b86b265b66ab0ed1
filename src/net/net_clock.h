// The network game's counted clock: it reads the frame counter, never the wall, and its readings can be kept as
// a recording's records.
#pragma once

#include <cstdint>
#include <string>

// Clock ticks (nanoseconds) of one frame: a hair under 1/60 s, so every frame is exactly one simulation step.
const int64_t NET_FRAME_TICKS = 16666666;

// Puts the game's clock on the counter at 0, its readings kept in records (the recording's start-up).
void startNetClock(std::string* records);
// The counter as a frame runs: it reads the frame's end, each reading a change from frame's start, kept in
// records (null: not kept).
void setNetClockFrame(int frame, std::string* records);
// From now on the readings are not kept.
void stopKeepingNetClock();
