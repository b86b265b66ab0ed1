// Still screens: while the clock is paused the idle callback waits for the display's next refresh; while the
// game runs it never waits.
#include <gtest/gtest.h>

#include <vector>

#include "clock/clock.h"
#include "shell/still_screen.h"

namespace {

double now;
std::vector<double> sleeps;

double handClockSeconds()
{
    return now;
}

void handSleep(double seconds)
{
    sleeps.push_back(seconds);
    now += seconds;
}

// Idle callbacks whose frames take work seconds each; the seconds they took in all.
double frames(int count, double work)
{
    double start = now;
    for (int i = 0; i < count; ++i) {
        waitOnStillScreen();
        now += work;
    }
    return now - start;
}

TEST(StillScreen, APausedGameDrawsNoFasterThanTheDisplayRefreshes)
{
    stillScreenClock = handClockSeconds;
    stillScreenSleep = handSleep;
    now = 500.0;

    clockPaused = false;
    frames(100, 0.001);
    EXPECT_TRUE(sleeps.empty()) << "a running game draws as fast as it can";

    // A while later the game is paused.
    now += 1.0;
    clockPaused = true;
    double took = frames(61, 0.002);
    EXPECT_GE(took, 60 * STILL_FRAME_SECONDS) << "61 frames on a still screen span at least 60 refreshes";
    EXPECT_LT(took, 61 * STILL_FRAME_SECONDS + 0.002) << "and wait no longer than that";
    ASSERT_EQ(sleeps.size(), 60u) << "every frame but the first waits";
    for (double s : sleeps)
        EXPECT_NEAR(s, STILL_FRAME_SECONDS - 0.002, 1e-9) << "the wait makes up the rest of the refresh";

    // A frame longer than a refresh is not followed by a wait.
    frames(1, 0.05);
    sleeps.clear();
    frames(5, 0.05);
    EXPECT_TRUE(sleeps.empty());

    clockPaused = false;
    sleeps.clear();
    frames(50, 0.0001);
    EXPECT_TRUE(sleeps.empty()) << "the game running again draws at once";
}

}  // namespace
