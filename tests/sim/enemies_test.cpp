// Enemies: direction choices from the generator, being boxed in, hurting players, removal.
#include <gtest/gtest.h>

#include "clock/clock.h"
#include "sim/enemies.h"
#include "support/driver.h"
#include "support/sound_recorder.h"
#include "world/random.h"
#include "world/world.h"

namespace {

// One simulation step a drawn frame (at most 1/60 s), exact in binary so frame times add up exactly.
const double STEP = 1.0 / 64.0;

unsigned directionFromDraw(int draw)
{
    const unsigned bits[4] = {DIR_NEG_Z, DIR_POS_X, DIR_POS_Z, DIR_NEG_X};
    return bits[draw % 4];
}

// The next draw of the generator, without consuming it.
int peekRandom(int skip = 0)
{
    uint32_t saved = randomState;
    for (int i = 0; i < skip; ++i)
        nextRandom();
    int value = nextRandom();
    randomState = saved;
    return value;
}

TEST(Enemies, NewEnemyChoosesADirectionInItsFirstPass)
{
    for (uint32_t seed : {1u, 2u, 3u, 12345u, 99999u}) {
        startPlay("\n E\n");
        randomState = seed;
        unsigned expected = directionFromDraw(peekRandom());
        runFrame(STEP);
        Enemy* enemy = enemies.front();
        EXPECT_EQ(enemy->moveBits, expected) << "seed " << seed;
        EXPECT_EQ(enemy->turnTime, frameTime);
        bool moved = enemy->x != 1.5 || enemy->z != 1.5;
        EXPECT_TRUE(moved) << "seed " << seed;
    }
}

TEST(Enemies, TurnsAtRandomOnlyAfterTheShortestTurnTime)
{
    startPlay("E\n");
    player1.life = 1.0;  // no blinking draws
    Enemy* enemy = enemies.front();
    runFrame(STEP);  // first choice; now walking
    enemy->x = enemy->z = 50.0;  // open ground
    double chosenAt = enemy->turnTime;
    // Within 0.2 s of the choice (12 steps: 0.1875 s) no draw is made at all.
    for (int i = 0; i < 12; ++i) {
        uint32_t before = randomState;
        runFrame(STEP);
        EXPECT_EQ(randomState, before) << "frame " << i;
    }
    EXPECT_EQ(enemy->turnTime, chosenAt);
    // From then on one draw per frame, a turn when it is 0 modulo 8.
    int turns = 0;
    for (int i = 0; i < 200; ++i) {
        bool turn = peekRandom() % 8 == 0;
        unsigned expected = turn ? directionFromDraw(peekRandom(1)) : enemy->moveBits;
        runFrame(STEP);
        EXPECT_EQ(enemy->moveBits, expected) << "frame " << i;
        if (turn) {
            EXPECT_EQ(enemy->turnTime, frameTime);
            ++turns;
            runFrames(12, STEP);
        }
    }
    EXPECT_GT(turns, 0);
}

TEST(Enemies, BoxedInEnemyChoosesAgainEveryFrameAndNeverMoves)
{
    startPlay("WWW\nWEW\nWWW\n");
    Enemy* enemy = enemies.front();
    for (int i = 0; i < 50; ++i) {
        unsigned expected = directionFromDraw(peekRandom());
        runFrame(STEP);
        EXPECT_EQ(enemy->moveBits, expected) << "frame " << i;
        EXPECT_EQ(enemy->turnTime, frameTime);
        EXPECT_EQ(enemy->x, 1.5);
        EXPECT_EQ(enemy->z, 1.5);
    }
}

TEST(Enemies, TouchHurtsOnlyAnAlivePlayerWithoutGod)
{
    const struct {
        const char* name;
        double life;
        unsigned powers;
        bool hurt;
    } cases[] = {
        {"alive", 1.0, 0, true},
        {"spawning", 1.5, 0, false},
        {"already dying", 0.5, 0, false},
        {"GOD", 1.0, POWER_GOD, false},
        {"ghost is no shield", 1.0, POWER_GHOST, true},
    };
    for (const auto& c : cases) {
        startPlay("P\n");
        addEnemy(1.2, 0.5);
        addEnemy(0.5, 1.1);  // a second one touching in the same frame
        player1.life = c.life;
        player1.powerFlags = c.powers;
        frameDelta = 0.02;
        enemyPass();
        EXPECT_DOUBLE_EQ(player1.life, c.hurt ? c.life - 0.02 : c.life) << c.name;
        EXPECT_EQ(channelsPlayed("die1"), c.hurt ? std::vector<int>{5} : std::vector<int>{}) << c.name;
    }
}

TEST(Enemies, PlayerTwoIsTouchedOnlyInATwoPlayerGame)
{
    for (bool two : {false, true}) {
        startPlay("P\n\n\n\n\n     p\n", two);
        player2.x = 5.5;
        player2.z = 5.5;
        player2.life = 1.0;
        addEnemy(5.9, 5.5);
        frameDelta = 0.02;
        enemyPass();
        EXPECT_DOUBLE_EQ(player2.life, two ? 1.0 - 0.02 : 1.0) << two;
        EXPECT_EQ(channelsPlayed("die2").size(), two ? 1u : 0u) << two;
    }
}

TEST(Enemies, DyingEnemyStillKillsButStaysPut)
{
    startPlay("P\n");
    player1.life = 1.0;
    addEnemy(1.3, 0.5);
    Enemy* enemy = enemies.front();
    enemy->life = 0.6;
    enemy->velX = -5.0;  // it was walking towards him
    frameDelta = 0.02;
    enemyPass();
    EXPECT_LT(player1.life, 1.0);
    EXPECT_EQ(enemy->x, 1.3);
    EXPECT_DOUBLE_EQ(enemy->life, 0.58);
}

TEST(Enemies, DeadEnemyIsRemovedWithoutDrawing)
{
    startPlay("P\n");
    addEnemy(5.5, 5.5);
    addEnemy(8.5, 8.5);
    enemies.front()->life = -0.01;
    enemies.back()->velX = 5.0;  // moving, not due a turn: makes no draw
    uint32_t before = randomState;
    frameDelta = 0.02;
    enemyPass();
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(enemies.front()->x, 8.5) << "no direction requested: stands";
    EXPECT_EQ(randomState, before);
}

}  // namespace
