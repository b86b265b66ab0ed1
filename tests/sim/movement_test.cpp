// Movement and collision: velocities, the disc contact test, stopping at walls, sliding, bombs underfoot.
#include <gtest/gtest.h>

#include <cmath>

#include "clock/clock.h"
#include "input/keys.h"
#include "sim/movement.h"
#include "support/driver.h"
#include "world/random.h"
#include "world/world.h"

namespace {

const double K = 0.7071067811865476;

struct VelocityCase {
    unsigned bits;
    double velX, velZ, angle;
};

TEST(SetVelocity, EachRequestGivesItsVelocityAndHeading)
{
    const double s = 5.0;
    // Bits 1, 2, 4 and 8 ask for +x, -x, +z and -z, with headings 270, 90, 180 and 0; two adjacent
    // bits give a diagonal, so 5 is +x and +z at 225. Any opposite pair, even with a third bit (7)
    // or all four (15), and any bit above the low four (16, 17, 0x104) give no motion.
    const VelocityCase cases[] = {
        {1, s, 0, 270.0},          {2, -s, 0, 90.0},          {4, 0, s, 180.0},         {8, 0, -s, 0.0},
        {5, s * K, s * K, 225.0},  {6, -s * K, s * K, 135.0}, {9, s * K, -s * K, 315.0}, {10, -s * K, -s * K, 45.0},
        // Standing still keeps the old heading (37 below).
        {0, 0, 0, 37.0},           {3, 0, 0, 37.0},           {12, 0, 0, 37.0},         {7, 0, 0, 37.0},
        {15, 0, 0, 37.0},          {16, 0, 0, 37.0},          {17, 0, 0, 37.0},         {0x104, 0, 0, 37.0},
    };
    for (const VelocityCase& c : cases) {
        Actor actor(0, 0.0, 0.0);
        actor.angle = 37.0;
        // Nonzero start values show that a standstill writes zeros instead of leaving the old
        // velocity in place.
        actor.velX = actor.velZ = 99.0;
        setVelocity(actor, c.bits);
        EXPECT_DOUBLE_EQ(actor.velX, c.velX) << "bits " << c.bits;
        EXPECT_DOUBLE_EQ(actor.velZ, c.velZ) << "bits " << c.bits;
        EXPECT_EQ(actor.angle, c.angle) << "bits " << c.bits;
    }
}

TEST(SetVelocity, DiagonalIsExactlyWalkSpeedTimesK)
{
    Actor actor(0, 0.0, 0.0);
    // Worked number: 5.0 * K is 3.5355339059327378, compared exactly, so no other rounding may
    // enter the diagonal components.
    setVelocity(actor, 5);
    EXPECT_EQ(actor.velX, 3.5355339059327378);
    EXPECT_EQ(actor.velZ, 3.5355339059327378);
}

TEST(SetVelocity, SpeedPowersScaleTheWalk)
{
    // Speed up triples the walk to 15 and speed down cuts it to 1.5; both together multiply, 5 * 3
    // * 0.3 = 4.5; ghost and god leave it at 5.
    const struct {
        unsigned flags;
        double speed;
    } cases[] = {{0, 5.0}, {POWER_SPEED_UP, 15.0}, {POWER_SPEED_DOWN, 1.5}, {POWER_SPEED_UP | POWER_SPEED_DOWN, 4.5},
                 {POWER_GHOST | POWER_GOD, 5.0}};
    for (const auto& c : cases) {
        Actor actor(0, 0.0, 0.0);
        actor.powerFlags = c.flags;
        setVelocity(actor, DIR_NEG_X);
        EXPECT_NEAR(actor.velX, -c.speed, 1e-12) << "flags " << c.flags;
    }
}

// One query: the actor's position and velocity, the point tested, the mask passed in and the mask
// expected back.
struct ContactCase {
    const char* name;
    double x, z, velX, velZ, px, pz;
    int mask, expected;
};

TEST(ContactDirections, SideOfThePointFromThePredictedPosition)
{
    // The prediction adds velocity times frameDelta, so at 0.05 a velX of 5 moves the predicted
    // centre by 0.25, from 0.5 to 0.75.
    frameDelta = 0.05;
    // Bits returned: 1 for a point on the +x side, 2 for -x, 4 for +z, 8 for -z. A point more than
    // 1.0 from the current centre is dropped before any prediction, so 1.51 misses even though it
    // would be only 0.76 from the predicted 0.75. After that, contact needs a distance strictly
    // below 1.0 from the predicted centre. A point exactly on a diagonal or on that centre adds no
    // bit.
    const ContactCase cases[] = {
        {"far in x", 0.5, 0.5, 0, 0, 1.6, 0.5, 0, 0},
        {"far in z", 0.5, 0.5, 0, 0, 0.5, -0.6, 0, 0},
        {"exactly 1.0 away goes on and touches the moving disc", 0.5, 0.5, 5, 0, 1.5, 0.5, 0, 1},
        {"just over 1.0 is rejected before the prediction", 0.5, 0.5, 5, 0, 1.51, 0.5, 0, 0},
        {"discs touching exactly do not overlap", 0.5, 0.5, 0, 0, 1.5, 0.5, 0, 0},
        {"point to the left", 2.0, 2.0, 0, 0, 1.5, 2.1, 0, 2},
        {"point below", 2.0, 2.0, 0, 0, 2.1, 2.6, 0, 4},
        {"point above", 2.0, 2.0, 0, 0, 1.9, 1.4, 0, 8},
        {"exactly on a diagonal adds nothing", 0.5, 0.5, 0, 0, 1.0, 1.0, 0, 0},
        {"exactly at the predicted position adds nothing", 0.5, 0.5, 5, 0, 0.75, 0.5, 0, 0},
        {"mask is kept when nothing touches", 0.5, 0.5, 0, 0, 3.0, 3.0, 8, 8},
        {"mask is or'ed", 2.0, 2.0, 0, 0, 1.5, 2.1, 8, 10},
        {"side seen from where the actor will be, not where it is", 2.0, 2.0, 10, 0, 2.3, 2.0, 0, 2},
    };
    for (const ContactCase& c : cases) {
        Actor actor(0, c.x, c.z);
        actor.velX = c.velX;
        actor.velZ = c.velZ;
        EXPECT_EQ(contactDirections(actor, c.px, c.pz, c.mask), c.expected) << c.name;
    }
}

// Stop predicate for runUntil: true once both velocity components are zero.
bool player1Stopped()
{
    return player1.velX == 0.0 && player1.velZ == 0.0;
}

TEST(StepActor, WalkingIntoAWallStopsWithinOneStepOfTouching)
{
    for (double delta : {0.05, 0.03, 0.016, 0.007}) {
        // He starts at x 0.5 and the wall's centre is at 6.5.
        startPlay("P     W\n");
        // Life 1.0 skips the spawn countdown that starts at 3.0.
        player1.life = 1.0;
        holdSpecial(KEY_RIGHT);
        // One frame first, so he is already moving when runUntil starts testing the stop
        // predicate.
        runFrame(delta);
        int frames = runUntil(player1Stopped, 1000, delta);
        ASSERT_LT(frames, 1000) << "delta " << delta;
        // His last step can leave him up to one step short of contact, so the gap must lie in (1 -
        // step, 1].
        double step = 5.0 * delta;
        double gap = 6.5 - player1.x;
        EXPECT_LE(gap, 1.0) << "delta " << delta;
        EXPECT_GT(gap, 1.0 - step) << "delta " << delta;
        double restX = player1.x;
        runFrames(10, delta);
        EXPECT_EQ(player1.x, restX) << "pushing on does not move him";
    }
}

TEST(StepActor, DiagonalAgainstAWallSlidesAtFullSpeed)
{
    // He starts at (1.5, 0.5), already exactly 1.0 from the wall column at x 2.5.
    startPlay(" PW\n  W\n  W\n  W\n  W\n");
    holdSpecial(KEY_RIGHT);
    holdSpecial(KEY_DOWN);
    runFrame(0.05);
    // The blocked x part is dropped and the z motion is redone at the full 5.0 rather than 5 * K,
    // with the heading of a plain +z request.
    EXPECT_EQ(player1.x, 1.5);
    EXPECT_DOUBLE_EQ(player1.z, 0.5 + 0.25);
    EXPECT_EQ(player1.velZ, 5.0);
    EXPECT_EQ(player1.angle, 180.0);
}

TEST(StepActor, OwnBombIsPassableUntilSteppedOffThenBlocksEveryone)
{
    startPlay("W    P    W\n");
    player1.x = 5.8;  // off the centre: his disc keeps touching the bomb for a while
    // Key 13 drops a bomb.
    holdKey(13);
    runFrame();
    releaseKey(13);
    ASSERT_EQ(bombs.size(), 1u);
    Bomb* bomb = bombs.front();
    // The bomb snaps to the centre of his cell, 5.5, not to his x of 5.8.
    EXPECT_EQ(bomb->x, 5.5);
    EXPECT_FALSE(bomb->solid);
    // Walking left across the bomb is allowed while he overlaps it.
    holdSpecial(KEY_LEFT);
    runFrames(2);
    EXPECT_LT(player1.x, 5.8);
    EXPECT_FALSE(bomb->solid);
    runFrames(6);
    releaseSpecial(KEY_LEFT);
    // Once he is 1.0 or more from it, at x no greater than 4.5, the bomb turns solid.
    EXPECT_TRUE(bomb->solid);
    EXPECT_LE(player1.x, 4.5 + 1e-9);
    // Back towards it: stopped before the discs overlap.
    holdSpecial(KEY_RIGHT);
    runFrames(10);
    // Now it blocks him: he halts no nearer than 1.0 to 5.5 and within one step of touching.
    EXPECT_GE(player1.x, 4.5 - 1e-9);
    EXPECT_LT(player1.x, 4.75);
}

TEST(StepActor, BombDroppedOnTheCellCentreIsSolidAtOnceButCanBeLeft)
{
    startPlay("W    P    W\n");
    holdKey(13);
    runFrame();
    releaseKey(13);
    ASSERT_EQ(bombs.size(), 1u);
    // One frame later the bomb is solid even though he still stands on its centre.
    runFrame();
    EXPECT_TRUE(bombs.front()->solid);
    EXPECT_EQ(player1.x, 5.5);
    holdSpecial(KEY_UP);
    runFrames(4);
    // Walking -z from 0.5 he gets past -0.4, so the solid bomb under him does not hold him.
    EXPECT_LT(player1.z, 0.5 - 0.9);
}

TEST(StepActor, AnotherActorsFreshBombDoesNotBlock)
{
    startPlay("W    P    W\n");
    // A bomb at 7.5 that belongs to another actor; the further arguments are not tested here.
    placeBomb(7.5, 0.5, 999, 0.05, 3.0, 4);
    holdSpecial(KEY_RIGHT);
    runFrames(10);
    EXPECT_GT(player1.x, 7.5);
    EXPECT_FALSE(bombs.front()->solid);
}

TEST(StepActor, GhostAndGodPassBlocksAndBombsButNotWalls)
{
    for (unsigned power : {(unsigned)POWER_GHOST, (unsigned)POWER_GOD}) {
        // He starts at 0.5, with blocks at 2.5 and 4.5 and the wall at 6.5.
        startPlay("P B B W\n");
        player1.powerFlags = power;
        holdKey(13);
        runFrame();
        releaseKey(13);
        holdSpecial(KEY_RIGHT);
        runFrames(40);
        // Past the second block, and halted by the wall between 0.75 and 1.0 short of its centre.
        EXPECT_GT(player1.x, 4.5) << power;
        EXPECT_LE(6.5 - player1.x, 1.0) << power;
        EXPECT_GT(6.5 - player1.x, 0.75) << power;
        ASSERT_EQ(bombs.size(), 1u);
        EXPECT_FALSE(bombs.front()->solid) << "his own bomb stays soft while he has the power";
    }
}

TEST(StepActor, SpawningCountsDownToExactlyOne)
{
    startPlay("P\n");
    EXPECT_EQ(player1.life, 3.0);
    // 39 frames of 0.05 take 1.95 off the starting 3.0, leaving about 1.05.
    runFrames(39, 0.05);
    EXPECT_GT(player1.life, 1.0);
    // Two more frames would reach 0.95, but the countdown stops at exactly 1.0 and stays there.
    runFrames(2, 0.05);
    EXPECT_EQ(player1.life, 1.0);
    runFrames(5, 0.05);
    EXPECT_EQ(player1.life, 1.0);
}

TEST(StepActor, DyingActorStaysAndSpinsAtRandom)
{
    startPlay("P\n");
    player1.life = 0.9;
    holdSpecial(KEY_RIGHT);
    frameDelta = 0.05;
    for (int i = 0; i < 5; ++i) {
        // Peeks at the next draw and restores the state, so stepActor makes the same draw and the
        // heading must equal that draw mod 360.
        uint32_t saved = randomState;
        int expected = nextRandom() % 360;
        randomState = saved;
        double life = player1.life;
        stepActor(player1);
        EXPECT_EQ(player1.x, 0.5);
        EXPECT_EQ(player1.angle, expected);
        EXPECT_EQ(player1.moveBits, 0u);
        EXPECT_DOUBLE_EQ(player1.life, life - 0.05);
        // A move request is set again on each pass to show that every dying step clears it.
        player1.moveBits = DIR_POS_X;
    }
}

}  // namespace
