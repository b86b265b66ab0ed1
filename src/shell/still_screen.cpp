// Still screens: the idle callback waits for the next display refresh while the clock is paused.
#include "shell/still_screen.h"

#include <time.h>

#include "clock/clock.h"

static double monotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole seconds plus nanoseconds, as one fractional value.
    return (double)now.tv_sec + now.tv_nsec * 1e-9;
}

static void sleepSeconds(double seconds)
{
    timespec wait;
    wait.tv_sec = (time_t)seconds;
    // The fraction left after the whole seconds, in nanoseconds: 0.0125 s gives tv_sec 0 and
    // tv_nsec 12500000.
    wait.tv_nsec = (long)((seconds - (double)wait.tv_sec) * 1e9);
    nanosleep(&wait, nullptr);
}

double (*stillScreenClock)() = monotonicSeconds;
void (*stillScreenSleep)(double seconds) = sleepSeconds;

static bool called;
static double lastCall;

void waitOnStillScreen()
{
    double now = stillScreenClock();
    double since = now - lastCall;
    // The first call only records the time, and a clock that reads earlier than the last call
    // skips the wait; 0.005 s after the last call it sleeps about 0.0117 s.
    if (called && clockPaused && since >= 0.0 && since < STILL_FRAME_SECONDS) {
        stillScreenSleep(STILL_FRAME_SECONDS - since);
        // Read again after waking.
        now = stillScreenClock();
    }
    called = true;
    lastCall = now;
}
