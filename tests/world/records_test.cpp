// Records and lists: construction values, ids, block variants, placeBomb and clearLevel.
#include <gtest/gtest.h>

#include "clock/clock.h"
#include "lists/lists.h"
#include "sound/samples.h"
#include "support/sound_recorder.h"
#include "support/world_fixture.h"
#include "world/random.h"
#include "world/world.h"

class Records : public ::testing::Test {
protected:
    void SetUp() override { resetWorld(); }
};

TEST(Generator, FirstValuesFollowTheLinearCongruence)
{
    randomState = 1;
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected)
        EXPECT_EQ(nextRandom(), value);
    randomState = 1;
}

TEST_F(Records, PlayersHaveTheFirstTwoIdsAndEnemiesContinueTheCount)
{
    EXPECT_EQ(player1.id, 1);
    EXPECT_EQ(player2.id, 2);
    int before = nextActorId;
    ASSERT_GE(before, 3);
    addEnemy(1.5, 2.5);
    addEnemy(3.5, 2.5);
    EXPECT_EQ(enemies.front()->id, before);
    EXPECT_EQ(enemies.back()->id, before + 1);
    clearLevel();
    addEnemy(1.5, 1.5);
    EXPECT_EQ(enemies.front()->id, before + 2) << "ids are never reused across levels";
}

TEST_F(Records, EnemyStartsAliveFacingDownWithItsTurnStamped)
{
    frameTime = 1234.5;
    addEnemy(4.5, 6.5);
    const Enemy& enemy = *enemies.front();
    EXPECT_EQ(enemy.life, 1.0);
    EXPECT_EQ(enemy.angle, 180.0);
    EXPECT_EQ(enemy.walkSpeed, 5.0);
    EXPECT_EQ(enemy.turnTime, 1234.5);
    EXPECT_EQ(enemy.model, enemyLists);
    EXPECT_EQ(enemy.x, 4.5);
    EXPECT_EQ(enemy.z, 6.5);
    EXPECT_EQ(enemy.moveBits, 0u);
}

TEST_F(Records, HidingBlocksOnlyLookLikeTheFirstThreeBuildings)
{
    bool sawLaterVariant = false;
    for (int i = 0; i < 200; ++i) {
        addBlock(0.5, 0.5, true);
        EXPECT_LT(blocks.back()->model - blockLists, 3);
        addBlock(0.5, 0.5, false);
        int variant = blocks.back()->model - blockLists;
        EXPECT_GE(variant, 0);
        EXPECT_LT(variant, 6);
        sawLaterVariant |= variant >= 3;
        EXPECT_EQ(blocks.back()->life, 1.0);
    }
    EXPECT_TRUE(sawLaterVariant);
}

TEST_F(Records, PlaceBombRefusesATakenCellWhoeverOwnsIt)
{
    startSound();
    frameTime = 1002.0;
    placeBomb(2.5, 3.5, player1.id, 0.05, 3.0, 4);
    placeBomb(2.5, 3.5, player2.id, 0.10, 3.0, 20);
    ASSERT_EQ(bombs.size(), 1u);
    const Bomb& bomb = *bombs.front();
    EXPECT_EQ(bomb.owner, player1.id);
    EXPECT_EQ(bomb.fuse, 3.0);
    EXPECT_EQ(bomb.bounce, 1002.0);
    EXPECT_FALSE(bomb.solid);
    EXPECT_EQ(bomb.flameCount, 4);
    EXPECT_EQ(channelsPlayed("drop"), std::vector<int>{CHANNEL_DROP});
}

TEST_F(Records, OnlyTheFirstBombResumesTheFuseLoop)
{
    startSound();
    clearSoundCalls();
    placeBomb(1.5, 1.5, 1, 0.05, 3.0, 4);
    placeBomb(2.5, 1.5, 1, 0.05, 3.0, 4);
    std::vector<SoundCall> fusePauses = callsOn("pause", CHANNEL_FUSE);
    ASSERT_EQ(fusePauses.size(), 1u);
    EXPECT_EQ(fusePauses[0].value, 0);
    EXPECT_EQ(channelsPlayed("drop").size(), 2u);
}

TEST_F(Records, ClearLevelEmptiesEveryListAndResetsPerLevelFieldsOnly)
{
    addWall(0.5, 0.5);
    addBlock(1.5, 0.5, false);
    placeBomb(2.5, 0.5, 1, 0.05, 3.0, 4);
    addFlame(3.5, 0.5, 1.0, 0.0, 1, 0.05);
    addEnemy(4.5, 0.5);
    addPowerUp(5.5, 0.5, 3);
    for (Actor* player : {&player1, &player2}) {
        player->life = 0.4;
        player->powerFlags = 0x7f;
        player->bombLimit = 7;
        player->fireRad = 0.35;
        player->lives = 5;
        player->x = 8.5;
        player->spawnZ = 2.5;
    }
    ConsoleCapture console;
    clearLevel();
    EXPECT_EQ(console.text(), "Clearing Level\n");
    EXPECT_TRUE(walls.empty() && blocks.empty() && bombs.empty() && flames.empty() && enemies.empty() &&
                powerUps.empty());
    for (const Actor* player : {&player1, &player2}) {
        EXPECT_EQ(player->life, 3.0);
        EXPECT_EQ(player->powerFlags, 0u);
        EXPECT_EQ(player->bombLimit, 1);
        EXPECT_EQ(player->fireRad, 0.05);
        EXPECT_EQ(player->lives, 5);
        EXPECT_EQ(player->x, 8.5);
        EXPECT_EQ(player->spawnZ, 2.5);
    }
}
