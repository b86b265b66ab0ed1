// Frame clock over a monotonic tick counter.
#include "clock/clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

// Microsecond ticks: fine enough for frame steps, and the printed rate reads 0.000001 rather than 0.
static bool monotonicFrequency(int64_t* ticksPerSecond)
{
    *ticksPerSecond = 1000000;
    return true;
}

static int64_t monotonicRead()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

ClockCounter clockCounter = {monotonicFrequency, monotonicRead};

double secondsPerTick = 0.001;
int64_t clockStart = 0;
double lastClockValue = 0.0;
double frameTime = 0.0;
double lastFrameTime = 0.0;
double frameDelta = 0.0;
bool clockPaused = false;
double drawnFrameDelta = 0.0;
int frameStepIndex = 0;

void initClock()
{
    secondsPerTick = 0.001;
    int64_t frequency = 0;
    if (!clockCounter.frequency(&frequency) || frequency == 0)
        return;
    secondsPerTick = 1.0 / (double)frequency;
    printf("rate:%f\n", secondsPerTick);
    clockStart = clockCounter.read();
}

double clockNow()
{
    int64_t counter = clockCounter.read();
    if (clockPaused)
        return lastClockValue;
    lastClockValue = (double)(int64_t)(counter - clockStart) * secondsPerTick + 1000.0;
    return lastClockValue;
}

void stepFrameClock()
{
    double t = clockNow();
    frameTime = t;
    frameDelta = t - lastFrameTime;
    lastFrameTime = t;
    if (frameDelta > 0.05)
        frameDelta = 0.05;
}

void resetFrameStep()
{
    double t = clockNow();
    frameTime = t;
    lastFrameTime = t;
}

double handClock = 1000.0;

static bool handFrequency(int64_t* ticksPerSecond)
{
    *ticksPerSecond = 1000000000;
    return true;
}

static int64_t handRead()
{
    return (int64_t)std::llround((handClock - 1000.0) * 1e9);
}

void useHandClock()
{
    clockCounter = ClockCounter{handFrequency, handRead};
    secondsPerTick = 1e-9;
    clockStart = 0;
    handClock = 1000.0;
}

void stepHandClock(double delta)
{
    handClock += delta;
    if (clockPaused) {
        frameDelta = 0.0;
    } else {
        lastFrameTime = frameTime;
        frameTime = lastClockValue = handClock;
        frameDelta = delta;
    }
}
