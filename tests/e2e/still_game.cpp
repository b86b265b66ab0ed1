// The real game with the still screen's wait watched: each wait prints a line saying whether the clock was paused.
// The wall clock it reads steps a millisecond a reading, so every idle after the first is due a wait on a still
// screen however fast or slow this machine draws; the sleep itself is a real one, a refresh long.
#include <time.h>

#include <cstdio>

#include "clock/clock.h"
#include "shell/still_screen.h"

int gameMain(int argc, char** argv);

static double millisecondSteps()
{
    static double now = 0.0;
    now += 0.001;
    return now;
}

static void watchedSleep(double seconds)
{
    printf("still screen: a wait of %.3f s, the clock %s\n", seconds, clockPaused ? "paused" : "running");
    timespec wait = {0, (long)(STILL_FRAME_SECONDS * 1e9)};
    nanosleep(&wait, nullptr);
}

int main(int argc, char** argv)
{
    stillScreenClock = millisecondSteps;
    stillScreenSleep = watchedSleep;
    return gameMain(argc, argv);
}
