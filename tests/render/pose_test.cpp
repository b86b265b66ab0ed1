// The view centre, the floor's steps and the pose of a drawn actor.
#include <gtest/gtest.h>

#include <cmath>

#include "clock/clock.h"
#include "lists/lists.h"
#include "render/render.h"
#include "support/world_fixture.h"
#include "world/random.h"
#include "world/world.h"

TEST(ViewCentre, FollowsPlayerOneOrTheMidpoint)
{
    resetWorld();
    player1.x = 3.5;
    player1.z = 4.5;
    player2.x = 16.5;
    player2.z = 8.5;
    double cx, cz;
    viewCentre(&cx, &cz);
    EXPECT_DOUBLE_EQ(cx, 3.5);
    EXPECT_DOUBLE_EQ(cz, 4.5);
    twoPlayerMode = true;
    viewCentre(&cx, &cz);
    EXPECT_DOUBLE_EQ(cx, 10.0);
    EXPECT_DOUBLE_EQ(cz, 6.5);
}

TEST(FloorStep, MultipleOfTenAtOrBelow)
{
    struct Case {
        double centre, step;
    } cases[] = {{0.0, 0.0}, {6.5, 0.0}, {9.99, 0.0}, {10.0, 10.0}, {19.5, 10.0},
                 {-0.5, -10.0}, {-10.0, -10.0}, {-10.5, -20.0}, {-50.0, -50.0}, {123.4, 120.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(floorStep(c.centre), c.step) << c.centre;
}

class ActorPoseTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetWorld();
        player1Lists = 10;
        player2Lists = 13;
        enemyLists = 16;
        player1.model = player1Lists;
        player2.model = player2Lists;
        player1.life = 1.0;
    }
};

TEST_F(ActorPoseTest, StandingAliveActorIsUprightAndMakesNoDraw)
{
    ActorPose pose = actorPose(player1);
    EXPECT_FALSE(pose.walking);
    EXPECT_TRUE(pose.visible);
    EXPECT_EQ(pose.stretch, 1.0);
    EXPECT_EQ(pose.helmetLift, 0.0);
    EXPECT_EQ(randomState, 1u);
}

TEST_F(ActorPoseTest, WalkingStretchesBobsAndSwingsWithTheClock)
{
    player1.velZ = -2.0;
    // At this time sin(15 t) is 1: the full stretch of one and a half.
    frameTime = M_PI / 30.0;
    ActorPose pose = actorPose(player1);
    EXPECT_TRUE(pose.walking);
    EXPECT_NEAR(pose.stretch, 1.5, 1e-12);
    EXPECT_NEAR(pose.helmetLift, std::fabs(std::sin(frameTime * 10.0) * 0.1), 1e-12);
    EXPECT_NEAR(pose.footSwing1, std::fabs(std::sin(frameTime * 20.0) * 15.0), 1e-12);
    EXPECT_NEAR(pose.footSwing2, std::fabs(std::cos(frameTime * 20.0) * 15.0), 1e-12);
    for (double t = 1000.0; t < 1002.0; t += 0.0137) {
        frameTime = t;
        pose = actorPose(player1);
        EXPECT_GE(pose.stretch, 1.0);
        EXPECT_LE(pose.stretch, 1.5);
        EXPECT_GE(pose.helmetLift, 0.0);
        EXPECT_LE(pose.helmetLift, 0.1);
        EXPECT_GE(pose.footSwing1, 0.0);
        EXPECT_LE(pose.footSwing2, 15.0);
    }
}

TEST_F(ActorPoseTest, SpawningPlayersBlinkOnFreshRandomBits)
{
    for (Actor* player : {&player1, &player2}) {
        player->life = 3.0;
        int shown = 0;
        for (int frame = 0; frame < 400; ++frame) {
            uint32_t before = randomState;
            int expected = nextRandom() % 2;
            randomState = before;
            bool visible = actorPose(*player).visible;
            EXPECT_EQ(visible, expected != 0);
            shown += visible;
        }
        EXPECT_GT(shown, 120);
        EXPECT_LT(shown, 280);
    }
}

TEST_F(ActorPoseTest, EnemiesAndLivingPlayersNeverBlink)
{
    Enemy enemy(2.5, 2.5);
    enemy.model = enemyLists;
    enemy.life = 3.0;
    player1.life = 1.0;
    for (int frame = 0; frame < 50; ++frame) {
        EXPECT_TRUE(actorPose(enemy).visible);
        EXPECT_TRUE(actorPose(player1).visible);
    }
    EXPECT_EQ(randomState, 1u);
}
