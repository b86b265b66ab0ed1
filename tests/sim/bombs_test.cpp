// Bombs and flames: fuses, explosions, chains, hits on every kind of record, spent flames, the exit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "clock/clock.h"
#include "input/keys.h"
#include "sim/bombs.h"
#include "sound/sound.h"
#include "support/driver.h"
#include "support/sound_recorder.h"
#include "world/turns.h"
#include "world/world.h"

namespace {

// 1/32 s is exact in binary, so fuse arithmetic below has no rounding to argue about. A drawn frame
// this long is simulated as two steps of 1/64 s, each followed by the drawn-frame timers.
const double TICK = 0.03125;

int explosions()
{
    return (int)channelsPlayed("explo").size();
}

TEST(Bombs, DefaultBombBurstsIntoFourFlamesAfterThreeSecondsOfDrawnFrames)
{
    startPlay("W       W\n\n\n\n    P\n");
    holdKey(13);
    runFrame(TICK);  // placed, then the first drawn frame takes TICK off
    releaseKey(13);
    holdSpecial(KEY_UP);  // walk away so the flames miss him
    runFrames(95, TICK);  // 96 drawn frames: fuse exactly 0.0, not yet below
    releaseSpecial(KEY_UP);
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs.front()->fuse, 0.0);
    runFrame(TICK);  // the 97th drawn frame: its first step takes the fuse below 0, its second bursts it
    EXPECT_TRUE(bombs.empty());
    EXPECT_EQ(explosions(), 1);
    ASSERT_EQ(flames.size(), 4u);
    const double dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    int i = 0;
    for (const Flame* flame : flames) {
        EXPECT_NEAR(flame->dirX, dirs[i][0], 1e-12) << i;
        EXPECT_NEAR(flame->dirZ, dirs[i][1], 1e-12) << i;
        EXPECT_EQ(flame->lifeTime, 0.05);
        EXPECT_EQ(flame->owner, player1.id);
        ++i;
    }
    EXPECT_TRUE(callsOn("pause", 2).back().value) << "fuse loop paused once no bomb is left";
}

TEST(Bombs, SuperBombSendsTwentyFlamesEveryEighteenDegrees)
{
    startPlay("P\n");
    placeBomb(10.5, 10.5, 77, 0.05, -1.0, 20);
    runFrame(TICK);
    ASSERT_EQ(flames.size(), 20u);
    int i = 0;
    for (const Flame* flame : flames) {
        double angle = i * 18.0 * M_PI / 180.0;
        EXPECT_NEAR(flame->dirX, std::cos(angle), 1e-9) << i;
        EXPECT_NEAR(flame->dirZ, std::sin(angle), 1e-9) << i;
        ++i;
    }
}

// The computer foresees a burst by the same angles: the flames must leave with exactly their bits.
TEST(Bombs, FlamesLeaveAtTheSharedAnglesToTheLastBit)
{
    for (int count : {4, 20}) {
        SCOPED_TRACE(count);
        startPlay("P\n");
        placeBomb(10.5, 10.5, 77, 0.05, -1.0, count);
        runFrame(TICK);
        std::vector<double> dirX, dirZ;
        forEachFlameAngle(count, [&](double angle) {
            dirX.push_back(ruleCos(angle));
            dirZ.push_back(ruleSin(angle));
        });
        ASSERT_EQ(flames.size(), dirX.size());
        size_t i = 0;
        for (const Flame* flame : flames) {
            EXPECT_EQ(flame->dirX, dirX[i]) << i;
            EXPECT_EQ(flame->dirZ, dirZ[i]) << i;
            ++i;
        }
    }
}

TEST(Bombs, FlameReachesAboutOneCellWithTheStartingFireRadius)
{
    // Blocks two and three cells from the bomb along each axis: a flame flies 1.25 cells
    // in two steps of TICK and is spent within a whole cell of a block, so only the near ones burn.
    startPlay("P\n\n\n      B\n      B\n\n   BB   BB\n\n      B\n      B\n");
    player1.powerFlags = POWER_GOD;
    placeBomb(6.5, 6.5, player1.id, 0.05, -1.0, 4);
    runFrames(6, TICK);
    int hit = 0, untouched = 0;
    for (const Block* block : blocks) {
        double distance = std::fabs(block->x - 6.5) + std::fabs(block->z - 6.5);
        if (distance == 2.0) {
            EXPECT_LT(block->life, 1.0) << block->x << "," << block->z;
            ++hit;
        } else {
            EXPECT_EQ(block->life, 1.0) << block->x << "," << block->z;
            ++untouched;
        }
    }
    EXPECT_EQ(hit, 4);
    EXPECT_EQ(untouched, 4);
    EXPECT_TRUE(flames.empty());
}

TEST(Bombs, NeighbourIsSetOffByTheFlameAndBurstsOnceItIsGone)
{
    startPlay("W P\n");
    player1.powerFlags = POWER_GOD;
    placeBomb(5.5, 5.5, player1.id, 0.05, -1.0, 4);
    placeBomb(6.5, 5.5, player1.id, 0.05, 1000000.0, 4);
    Bomb* second = bombs.back();
    runFrame(TICK);
    EXPECT_EQ(explosions(), 1);
    ASSERT_EQ(bombs.size(), 1u);
    runFrame(TICK);
    ASSERT_EQ(bombs.size(), 1u) << "set off, but a flame still lies on it";
    EXPECT_LT(second->fuse, 0.0);
    int frames = 0;
    while (!bombs.empty() && frames < 20) {
        runFrame(TICK);
        ++frames;
    }
    EXPECT_EQ(explosions(), 2);
    EXPECT_EQ(frames, 1) << "bursts in the first step after the flame has expired, in the same drawn frame";
}

TEST(Bombs, FlameWithinHalfACellInBothAxesSetsTheFuseToZero)
{
    const struct {
        double dx, dz;
        bool triggers;
    } cases[] = {{0.0, 0.0, true}, {0.5, 0.0, true}, {-0.5, 0.5, true}, {0.0, -0.5, true},
                 {0.51, 0.0, false}, {0.3, -0.51, false}, {1.0, 0.0, false}};
    for (const auto& c : cases) {
        startPlay("P\n");
        placeBomb(8.5, 8.5, 1, 0.05, 2.0, 4);
        addFlame(8.5 + c.dx, 8.5 + c.dz, 0.0, 0.0, 1, 1.0);
        bombPass();
        ASSERT_EQ(bombs.size(), 1u) << "a fuse of 0.0 is not yet below zero";
        EXPECT_EQ(bombs.front()->fuse, c.triggers ? 0.0 : 2.0) << c.dx << "," << c.dz;
        EXPECT_EQ(flames.size(), 1u) << "bombs do not spend flames";
    }
}

TEST(Bombs, ControlledDetonationBombWaitsForATrigger)
{
    startPlay("P\n");
    placeBomb(3.5, 3.5, 1, 0.05, 1000000.0, 4);
    runFrames(400, 0.05);
    EXPECT_EQ(bombs.size(), 1u);
    EXPECT_EQ(explosions(), 0);
}

TEST(Bombs, NothingAgesWhilePaused)
{
    startPlay("P\n");
    placeBomb(3.5, 3.5, 1, 0.05, 3.0, 4);
    addFlame(8.5, 8.5, 1.0, 0.0, 1, 0.05);
    clockPaused = true;
    runFrames(200, 0.05);
    EXPECT_EQ(bombs.front()->fuse, 3.0);
    EXPECT_EQ(flames.size(), 1u);
    EXPECT_EQ(flames.front()->x, 8.5);
}

// A flame stopped early in a run must go at once, however long it still had to live.
TEST(Flames, SpentFlameIsRemovedInThePassThatSpentIt)
{
    const struct {
        const char* name;
        const char* map;
        bool twoPlayers;
    } cases[] = {
        {"wall", "W\n", false},
        {"block", "B\n", false},
        {"enemy", "E\n", false},
        {"player 1", "P\n", false},
        {"player 2", "p\n", true},
        {"exit", "X\n", false},
    };
    for (const auto& c : cases) {
        startPlay(c.map, c.twoPlayers);
        player1.life = player2.life = 1.0;
        if (c.map[0] != 'P')
            player1.x = player1.z = 50.0;
        if (c.map[0] != 'p')
            player2.x = player2.z = 60.0;
        if (c.map[0] == 'X')
            deleteAll(blocks);  // uncovered exit
        // Long lifetime, near the clock's origin: the old 1000.0 marker would keep it alive.
        addFlame(0.7, 0.5, -1.0, 0.0, 1, 4.0);
        runFrame(0.01);
        EXPECT_TRUE(flames.empty()) << c.name << ": " << worldSummary();
        EXPECT_EQ(channelsPlayed("fire").size(), 1u) << c.name;
        runFrames(5, 0.01);
        EXPECT_EQ(channelsPlayed("fire").size(), 1u) << c.name << ": hit only once";
    }
}

TEST(Flames, SpentFlameStillRunsEveryTestOfItsPass)
{
    startPlay("WB\n");
    addEnemy(0.6, 0.6);
    Enemy* enemy = enemies.back();
    player1.x = 0.5;
    player1.z = 0.5;
    player1.life = 1.0;
    levelExit.x = 0.5;
    levelExit.z = 0.5;
    addFlame(0.6, 0.5, 1.0, 0.0, 1, 0.05);
    runFrame(0.01);
    EXPECT_TRUE(flames.empty());
    EXPECT_LT(blocks.front()->life, 1.0) << "block";
    EXPECT_LT(enemy->life, 1.0) << "enemy";
    EXPECT_LT(player1.life, 1.0) << "player";
    EXPECT_EQ(channelsPlayed("exitHit"), std::vector<int>{11}) << "exit";
    EXPECT_EQ(channelsPlayed("kill"), std::vector<int>{FSOUND_FREE});
    EXPECT_EQ(channelsPlayed("die1"), std::vector<int>{5});
}

TEST(Flames, PlayerOnHisOwnBombTakesExactlyOneFlame)
{
    const struct {
        const char* name;
        double life;
        unsigned powers;
        bool hurt;
    } cases[] = {
        {"alive", 1.0, 0, true},
        {"spawning", 2.0, 0, false},
        {"dying", 0.5, 0, false},
        {"GOD", 1.0, POWER_GOD, false},
        {"ghost is no shield", 1.0, POWER_GHOST, true},
    };
    for (const auto& c : cases) {
        startPlay("\n\n\n   P\n");
        player1.life = c.life;
        player1.powerFlags = c.powers;
        placeBomb(3.5, 3.5, player1.id, 0.05, -1.0, 4);
        frameDelta = 0.01;
        frameTime += 0.01;
        // The passes alone, so the player's own step does not change his life first.
        bombPass();
        flamePass();
        EXPECT_EQ(flames.size(), c.hurt ? 3u : 4u) << c.name;
        EXPECT_DOUBLE_EQ(player1.life, c.hurt ? c.life - 0.01 : c.life) << c.name;
        EXPECT_EQ(channelsPlayed("die1").size(), c.hurt ? 1u : 0u) << c.name;
    }
}

TEST(Flames, FourFlamesOnAnUncoveredExitMakeTwentyEnemiesFifteenDying)
{
    startPlay("P\n\n\n\n\n      X\n");
    deleteAll(blocks);
    placeBomb(levelExit.x, levelExit.z, player1.id, 0.05, -1.0, 4);
    runFrame(0.02);
    ASSERT_EQ(enemies.size(), 20u);
    int dying = 0;
    for (const Enemy* enemy : enemies)
        dying += enemy->life < 1.0;
    EXPECT_EQ(dying, 15);
    EXPECT_EQ(channelsPlayed("exitHit").size(), 4u);
    EXPECT_EQ(channelsPlayed("tada").size(), 1u) << "the empty level opened the exit before the burst";
    runFrame(0.02);
    EXPECT_FALSE(levelExit.open);
}

TEST(Flames, ExitSpawnsNothingInATwoPlayerGame)
{
    startPlay("P p\n\n\n\n      X\n", true);
    deleteAll(blocks);
    placeBomb(levelExit.x, levelExit.z, player1.id, 0.05, -1.0, 4);
    runFrame(0.02);
    EXPECT_TRUE(enemies.empty());
    EXPECT_TRUE(channelsPlayed("exitHit").empty());
}

TEST(Flames, EnemyKillSoundOnlyWhileItWasAlive)
{
    startPlay("P\n");
    addEnemy(5.5, 5.5);
    for (int i = 0; i < 3; ++i)
        addFlame(5.5, 5.5, 0.0, 0.0, 1, 1.0);
    frameDelta = 0.01;
    flamePass();
    EXPECT_EQ(channelsPlayed("kill").size(), 1u);
    EXPECT_EQ(channelsPlayed("fire").size(), 3u);
    EXPECT_DOUBLE_EQ(enemies.front()->life, 1.0 - 0.03);
}

TEST(Flames, FlameRemovesAnEnemyWhoseLifeItTakesBelowZero)
{
    startPlay("P\n");
    addEnemy(5.5, 5.5);
    enemies.front()->life = 0.005;
    addFlame(5.5, 5.5, 0.0, 0.0, 1, 1.0);
    frameDelta = 0.01;
    flamePass();
    EXPECT_TRUE(enemies.empty());
}

TEST(Blocks, HitBlockSinksForAboutASecondThenGoes)
{
    startPlay("P\n\n\n   B\n");
    addFlame(3.5, 2.6, 0.0, 1.0, 1, 0.05);
    runFrame(TICK);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks.front()->life, 1.0 - 3 * TICK / 2) << "hit in the first step, then both steps' timers";
    // 30 more drawn frames bring it to half a step above 0.0, the 31st to exactly 0.0 in its first step
    // and below in its drawing; the next update removes it.
    runFrames(31, TICK);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks.front()->life, -TICK / 2);
    runFrame(TICK);
    EXPECT_TRUE(blocks.empty());
}

}  // namespace
