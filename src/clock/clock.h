// Frame clock: seconds since initClock plus 1000, frozen while clockPaused, one step per drawn frame.
#pragma once

#include <cstdint>

extern double secondsPerTick;
extern int64_t clockStart;
extern double lastClockValue;
extern double frameTime;
extern double lastFrameTime;
extern double frameDelta;
// The game is paused: the clock stands still rather than the update being skipped.
extern bool clockPaused;
// The drawn frame's own delta (what the frame-rate key reports) and the step being simulated in it.
extern double drawnFrameDelta;
extern int frameStepIndex;

void initClock();
double clockNow();
void stepFrameClock();
void resetFrameStep();

// The tick source behind the clock: a monotonic counter and its rate.
// Tests replace it to drive time by hand; a frequency of 0 means the rate cannot be read.
struct ClockCounter {
    bool (*frequency)(int64_t* ticksPerSecond);
    int64_t (*read)();
};
extern ClockCounter clockCounter;

// A clock moved by hand, for tests and tools that play faster than time: the counter reads it in nanoseconds.
extern double handClock;
// Puts the frame clock on the hand counter, at 1000 s as a fresh game's clock reads.
void useHandClock();
// Moves the hand clock on by delta and, unless the game is paused, makes that the drawn frame's step.
void stepHandClock(double delta);
