// Drawn-frame timers: fuses, sinking blocks, the exit's pulse, and the blink and shake draws in order.
#include <gtest/gtest.h>

#include <cmath>

#include "clock/clock.h"
#include "lists/lists.h"
#include "sim/drawn_frame.h"
#include "support/driver.h"
#include "world/random.h"
#include "world/world.h"

namespace {

TEST(DrawnFrame, ThreeSecondFuseIsBelowZeroAfterSixtyOneFramesAtTwentyPerSecond)
{
    // At 0.05 s a frame, sixty frames bring the 3.0 fuse down to zero but not below it, so the
    // sixty-first frame is the first that takes it under.
    Bomb bomb{0.5, 0.5, 3.0, 1000.0, false, 1, 0.05, 4, 0};
    frameDelta = 0.05;
    int frames = 0;
    // The frame cap ends the loop if the fuse never falls below zero.
    while (!(bomb.fuse < 0.0) && frames < 1000) {
        double hop = ageBomb(bomb);
        EXPECT_GE(hop, 0.0);
        EXPECT_LE(hop, 0.5);
        ++frames;
    }
    EXPECT_EQ(frames, 61);
    // Each frame adds 0.5 to the bounce, so 61 frames give 1000 + 30.5 = 1030.5.
    EXPECT_NEAR(bomb.bounce, 1000.0 + 61 * 0.5, 1e-9);
}

TEST(DrawnFrame, OnlyAHitBlockSinksAndShakes)
{
    const struct {
        double life;
        bool draws;
        // A block at full life is left alone; any lower life, even below zero, loses one 0.05
        // frame and makes one draw.
        double after;
    } cases[] = {{1.0, false, 1.0}, {0.5, true, 0.45}, {0.999, true, 0.949}, {-0.01, true, -0.06}};
    for (const auto& c : cases) {
        Block block{0.5, 0.5, c.life, 0};
        frameDelta = 0.05;
        // This takes the draw that crumbleBlock would make, then rewinds the generator so that the
        // call sees the same state.
        randomState = 7;
        int draw = nextRandom();
        randomState = 7;
        double shake = crumbleBlock(block);
        EXPECT_NEAR(block.life, c.after, 1e-12) << c.life;
        EXPECT_EQ(randomState != 7, c.draws) << c.life;
        // The shake maps the draw onto -10 to 9.9 in steps of 0.1, and it is 0 when no draw is
        // made.
        EXPECT_EQ(shake, c.draws ? (draw % 200) * 0.1 - 10.0 : 0.0) << c.life;
    }
}

TEST(DrawnFrame, ExitPulsesOnlyWhenOpen)
{
    Exit exit{0.5, 0.5, false, 0, 0.0};
    frameDelta = 0.05;
    // While the exit is closed the scale stays at 1.0, yet the pulse still advances by 0.5 over a
    // 0.05 s frame.
    EXPECT_EQ(pulseExit(exit), 1.0);
    EXPECT_EQ(exit.pulse, 0.5);
    exit.open = true;
    double scale = pulseExit(exit);
    EXPECT_EQ(exit.pulse, 1.0);
    // Once the exit is open, the scale is (sin(pulse) + 1) / 2 + 1, which lies between 1 and 2.
    EXPECT_DOUBLE_EQ(scale, (std::sin(1.0) + 1.0) * 0.5 + 1.0);
}

TEST(DrawnFrame, OnlySpawningPlayersBlink)
{
    // Distinct list numbers tell the models apart, and the saved values are put back at the end.
    int saved[5] = {player1Lists, player2Lists, enemyLists, player3Lists, player4Lists};
    player1Lists = 10;
    player2Lists = 20;
    enemyLists = 30;
    player3Lists = 40;
    player4Lists = 50;
    const struct {
        int model;
        double life;
        bool draws;
    } cases[] = {{10, 3.0, true}, {20, 1.01, true}, {10, 1.0, false}, {20, 0.5, false}, {30, 3.0, false},
                 {40, 3.0, true}, {50, 1.01, true}, {40, 1.0, false},
                 {40, 2.0, true}, {50, 1.5, true}};
    for (const auto& c : cases) {
        Actor actor(c.model, 0.0, 0.0);
        actor.life = c.life;
        randomState = 11;
        int draw = nextRandom();
        randomState = 11;
        bool visible = actorVisible(actor);
        EXPECT_EQ(randomState != 11, c.draws) << c.model << " " << c.life;
        // A blinking actor shows only on odd draws.
        EXPECT_EQ(visible, c.draws ? draw % 2 != 0 : true) << c.model << " " << c.life;
    }
    player1Lists = saved[0];
    player2Lists = saved[1];
    enemyLists = saved[2];
    player3Lists = saved[3];
    player4Lists = saved[4];
}

// The draws of one drawn frame: player 1's blink, player 2's (two players), then each hit block.
TEST(DrawnFrame, TimersDrawInTheOrderOfTheScene)
{
    for (bool two : {false, true}) {
        startPlay("P p\nBBB\n", two);
        blocks.front()->life = 0.9;
        blocks.back()->life = 0.8;
        placeBomb(5.5, 5.5, 1, 0.05, 3.0, 4);
        frameDelta = 0.05;
        randomState = 5;
        // Three draws are made, or four with two players. The middle block, still at 1.0, the bomb
        // and the exit add none.
        for (int i = 0; i < (two ? 4 : 3); ++i)
            nextRandom();
        uint32_t expected = randomState;
        randomState = 5;
        drawnFrameTimers();
        EXPECT_EQ(randomState, expected) << two;
        EXPECT_DOUBLE_EQ(blocks.front()->life, 0.85);
        EXPECT_EQ((*std::next(blocks.begin()))->life, 1.0);
        EXPECT_DOUBLE_EQ(bombs.front()->fuse, 2.95);
        EXPECT_DOUBLE_EQ(levelExit.pulse, 0.5);
    }
}

}  // namespace
