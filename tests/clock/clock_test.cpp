// Frame clock driven by a hand-set counter: start value, capped steps, freezing and resuming.
#include <gtest/gtest.h>

#include "clock/clock.h"
#include "support/world_fixture.h"
#include "world/world.h"

namespace {

int64_t ticks;
int64_t frequency;

bool handFrequency(int64_t* perSecond)
{
    *perSecond = frequency;
    return frequency != 0;
}

int64_t handRead()
{
    return ticks;
}

class Clock : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetWorld();
        saved = clockCounter;
        clockCounter = {handFrequency, handRead};
        ticks = 5000;
        frequency = 1000;  // one tick per millisecond
    }
    void TearDown() override { clockCounter = saved; }
    void advance(double seconds) { ticks += (int64_t)(seconds * frequency + 0.5); }
    ClockCounter saved;
};

}  // namespace

TEST_F(Clock, StartsAtAThousandAndPrintsItsRate)
{
    ConsoleCapture console;
    initClock();
    EXPECT_EQ(console.text(), "rate:0.001000\n");
    EXPECT_DOUBLE_EQ(clockNow(), 1000.0);
    advance(10.0);
    EXPECT_DOUBLE_EQ(clockNow(), 1010.0);
}

TEST_F(Clock, UnreadableRateKeepsMillisecondTicksAndSaysNothing)
{
    frequency = 0;
    clockStart = 0;
    ConsoleCapture console;
    initClock();
    EXPECT_EQ(console.text(), "");
    EXPECT_EQ(secondsPerTick, 0.001);
    EXPECT_DOUBLE_EQ(clockNow(), 1005.0);
}

TEST_F(Clock, StepsAreCappedAtOneTwentieth)
{
    initClock();
    resetFrameStep();
    const struct {
        double seconds;
        double delta;
    } steps[] = {{0.2, 0.05}, {0.03, 0.03}, {0.05, 0.05}, {0.0, 0.0}};
    for (const auto& step : steps) {
        advance(step.seconds);
        stepFrameClock();
        EXPECT_NEAR(frameDelta, step.delta, 1e-9) << "after " << step.seconds;
        EXPECT_EQ(frameTime, lastFrameTime);
    }
}

TEST_F(Clock, FrozenWhilePausedAndShortFirstStepAfterResume)
{
    initClock();
    resetFrameStep();
    advance(1.0);
    stepFrameClock();
    double pausedAt = frameTime;

    clockPaused = true;
    for (int i = 0; i < 5; ++i) {
        advance(1.0);
        stepFrameClock();
        EXPECT_EQ(frameDelta, 0.0);
        EXPECT_EQ(frameTime, pausedAt);
    }

    clockPaused = false;
    resetFrameStep();
    advance(0.016);
    stepFrameClock();
    EXPECT_NEAR(frameTime, pausedAt + 5.016, 1e-6) << "the clock moved on by the pause";
    EXPECT_NEAR(frameDelta, 0.016, 1e-9);
}
