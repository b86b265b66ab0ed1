// Fixed steps: how a drawn frame is split, and that its steps play exactly like a faster machine's frames.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "clock/clock.h"
#include "input/keys.h"
#include "sim/frame_steps.h"
#include "sim/update.h"
#include "support/driver.h"
#include "support/sound_recorder.h"
#include "support/world_hash.h"
#include "world/random.h"
#include "world/world.h"

namespace {

TEST(FrameSteps, SplitsLongFramesIntoTheFewestEqualStepsOfAtMostASixtieth)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double delta;
        int count;
        double length;
    } cases[] = {
        {0.0, 1, 0.0},
        {-0.01, 1, -0.01},
        {1.0 / 240.0, 1, 1.0 / 240.0},
        {1.0 / 144.0, 1, 1.0 / 144.0},
        {1.0 / 60.0, 1, 1.0 / 60.0},
        {1.0 / 60.0 + 1e-12, 2, (1.0 / 60.0 + 1e-12) / 2},
        {0.02, 2, 0.01},
        {1.0 / 45.0, 2, 1.0 / 90.0},
        {1.0 / 30.0, 2, 1.0 / 60.0},
        {3.0 / 64.0, 3, 1.0 / 64.0},
        {1.0 / 20.0, 3, 1.0 / 60.0},  // the clock's cap: a slow machine's every frame
        {0.2, 12, 0.2 / 12},
    };
    for (const auto& c : cases) {
        FrameSteps steps = frameSteps(c.delta);
        EXPECT_EQ(steps.count, c.count) << c.delta;
        EXPECT_DOUBLE_EQ(steps.length, c.length) << c.delta;
    }
    EXPECT_EQ(frameSteps(nan).count, 1);
    EXPECT_TRUE(std::isnan(frameSteps(nan).length));
    // Absurd deltas (a damaged replay) are bounded, not looped over for ever.
    EXPECT_EQ(frameSteps(std::numeric_limits<double>::infinity()).count, 1 << 16);
    EXPECT_EQ(frameSteps(1e300).count, 1 << 16);
}

TEST(FrameSteps, EveryDeltaUpToASecondGivesTheFewestStepsWithinTheBound)
{
    for (int i = 1; i <= 100000; ++i) {
        double delta = i * 1e-5;
        FrameSteps steps = frameSteps(delta);
        ASSERT_LE(steps.length, MAX_FRAME_STEP) << delta;
        ASSERT_EQ(steps.length, delta / steps.count) << delta;
        if (steps.count > 1) {
            ASSERT_GT(delta / (steps.count - 1), MAX_FRAME_STEP) << delta;
        }
    }
}

// A scripted game on a busy map: walking, bombs, the detonator; the keys change every 24 steps.
const char* BUSY =
    "WWWWWWWWWWWWW\n"
    "WP  B 1 E  pW\n"
    "W W W W W W W\n"
    "W B 6 B X B W\n"
    "W W W W W W W\n"
    "W  E B 3 E  W\n"
    "WWWWWWWWWWWWW\n";

void chooseKeys(int choice, bool two)
{
    const int arrows[4] = {KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_UP};
    const unsigned char letters[4] = {'d', 's', 'a', 'w'};
    for (int i = 0; i < 4; ++i) {
        i == choice % 5 ? holdSpecial(arrows[i]) : releaseSpecial(arrows[i]);
        if (two)
            i == (choice / 5) % 5 ? holdKey(letters[i]) : releaseKey(letters[i]);
    }
    choice % 3 == 0 ? holdKey(13) : releaseKey(13);
    if (two)
        choice % 4 == 0 ? holdKey(9) : releaseKey(9);
}

// Ids only grow in the game: two games compared record for record start their count alike.
void startAfresh(const char* map, bool two = false)
{
    nextActorId = 3;
    startPlay(map, two);
}

// Hashes of the world every 12 steps of 1/64 s, played as drawn frames of stepsPerFrame steps each;
// frames of 1/64 s are single steps, so the same span can be drawn as one long frame or as short ones.
std::vector<uint64_t> play(int stepsPerFrame, bool two)
{
    startAfresh(BUSY, two);
    player1.powerFlags = player2.powerFlags = POWER_DETONATOR;
    // Deaths respawn rather than end the game: a pause would stop a fast machine's clock mid-frame.
    player1.lives = player2.lives = 1000;
    std::vector<uint64_t> hashes;
    int bursts = 0;
    int step = 0;
    while (step < 24 * 120) {
        if (step % 24 == 0)
            chooseKeys(step / 24 * 7 + 3, two);
        runFrame(stepsPerFrame / 64.0);
        step += stepsPerFrame;
        if (step % 12 == 0) {
            WorldHash h;
            bursts += hashWorld(h);
            hashes.push_back(h.value);
        }
    }
    // The script does play: bombs burst, players die, and nothing paused the game.
    EXPECT_GT(bursts, 10);
    EXPECT_LT(player1.lives, 1000);
    EXPECT_FALSE(clockPaused);
    clearKeys();
    return hashes;
}

TEST(FrameSteps, ALongFramePlaysExactlyAsTheShortFramesOfAFasterMachine)
{
    // Binary fractions of a second keep every frame time exact, so even the clock must agree.
    for (bool two : {false, true}) {
        std::vector<uint64_t> fast = play(1, two);
        uint32_t fastRandom = randomState;
        for (int perFrame : {2, 3, 4}) {
            std::vector<uint64_t> slow = play(perFrame, two);
            ASSERT_EQ(slow.size(), fast.size());
            for (size_t i = 0; i < slow.size(); ++i)
                ASSERT_EQ(slow[i], fast[i]) << perFrame << " steps a frame, step " << i * 12 << (two ? ", two players" : "");
            EXPECT_EQ(randomState, fastRandom);
        }
    }
}

TEST(FrameSteps, AStepThatPausesEndsTheFrame)
{
    // Space pauses in the first step; the frame's other two steps are never played.
    startAfresh("P  E\n");
    holdSpecial(KEY_RIGHT);
    runFrame(1.0 / 64.0);
    WorldHash fast;
    holdKey(' ');
    runFrame(1.0 / 64.0);
    hashWorld(fast, false);

    startAfresh("P  E\n");
    holdSpecial(KEY_RIGHT);
    runFrame(1.0 / 64.0);
    WorldHash slow;
    holdKey(' ');
    runFrame(3.0 / 64.0);
    hashWorld(slow, false);
    EXPECT_TRUE(clockPaused);
    EXPECT_EQ(slow.value, fast.value);
    clearKeys();
}

std::vector<double> stepTimes, stepDeltas;

TEST(FrameSteps, StepsAreStampedBackFromTheDrawnFramesTime)
{
    startPlay("P\n");
    stepTimes.clear();
    stepDeltas.clear();
    postRedisplay = [] {
        stepTimes.push_back(frameTime);
        stepDeltas.push_back(frameDelta);
    };
    runFrame(0.05);
    postRedisplay = nullptr;
    ASSERT_EQ(stepTimes.size(), 3u);
    EXPECT_EQ(stepTimes[2], 1000.05) << "the last step lands on the drawn frame's time";
    EXPECT_DOUBLE_EQ(stepTimes[1], 1000.05 - 0.05 / 3);
    EXPECT_DOUBLE_EQ(stepTimes[0], 1000.05 - 2 * 0.05 / 3);
    for (double delta : stepDeltas)
        EXPECT_EQ(delta, 0.05 / 3);
    EXPECT_EQ(frameDelta, 0.05 / 3) << "the drawing's timers run on one step";
    EXPECT_EQ(drawnFrameDelta, 0.05);
}

}  // namespace
