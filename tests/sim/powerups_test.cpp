// Power-ups: the twelve effects and their lines, Random's candidates, who collects, the limits.
#include <gtest/gtest.h>

#include <string>

#include "sim/movement.h"
#include "sim/powerups.h"
#include "support/driver.h"
#include "support/sound_recorder.h"
#include "support/world_fixture.h"
#include "world/random.h"
#include "world/world.h"

namespace {

// One pickup: its kind, the flags before, the line printed, and the player's flags, bomb limit,
// fire radius and lives afterwards.
struct EffectCase {
    int kind;
    unsigned flagsBefore;
    const char* line;
    unsigned flagsAfter;
    int bombLimit;
    double fireRad;
    int lives;
};

TEST(PowerUps, EachKindChangesItsFieldAndPrintsItsName)
{
    // From the defaults (bomb limit 1, fire radius 0.05, 3 lives) a kind adds 1, 0.05 or a life,
    // or changes flags: detonator sets 0x01, speed up sets 0x02 and clears 0x04, speed down the
    // reverse, super bombs 0x08, unlimited 0x10, ghost 0x20, god 0x40, and normal speed clears
    // 0x02 and 0x04, so 0x7f becomes 0x79. A bit already set stays set.
    const EffectCase cases[] = {
        {KIND_BOMB_LIMIT, 0, "bombLimit\n", 0, 2, 0.05, 3},
        {KIND_FIRE_RAD, 0, "fireRad\n", 0, 1, 0.10, 3},
        {KIND_DETONATOR, 0, "controled detonation\n", 0x01, 1, 0.05, 3},
        {KIND_SPEED_UP, 0x04, "speedUp\n", 0x02, 1, 0.05, 3},
        {KIND_SPEED_DOWN, 0x02, "speedDown\n", 0x04, 1, 0.05, 3},
        {KIND_SUPER_BOMBS, 0x01, "superBombs\n", 0x09, 1, 0.05, 3},
        {KIND_UNLIMITED, 0, "unlimited Bombs\n", 0x10, 1, 0.05, 3},
        {KIND_GHOST, 0, "ghost\n", 0x20, 1, 0.05, 3},
        {KIND_GOD, 0x20, "GOD\n", 0x60, 1, 0.05, 3},
        {KIND_EXTRA_LIFE, 0, "Extra live\n", 0, 1, 0.05, 4},
        {KIND_NORMAL_SPEED, 0x7f, "Normal Speed\n", 0x79, 1, 0.05, 3},
        {KIND_GHOST, 0x20, "ghost\n", 0x20, 1, 0.05, 3},
    };
    for (const EffectCase& c : cases) {
        // The player starts at (3.5, 2.5), so the pickup at (3.7, 2.3) lies 0.2 off on each axis,
        // within reach.
        startPlay("\n\n   P\n");
        player1.powerFlags = c.flagsBefore;
        addPowerUp(3.7, 2.3, c.kind);
        ConsoleCapture console;
        // A zero-length frame runs the pickup pass without moving anyone.
        runFrame(0.0);
        EXPECT_EQ(console.text(), c.line) << "kind " << c.kind;
        EXPECT_TRUE(powerUps.empty()) << "kind " << c.kind;
        EXPECT_EQ(player1.powerFlags, c.flagsAfter) << "kind " << c.kind;
        EXPECT_EQ(player1.bombLimit, c.bombLimit) << "kind " << c.kind;
        EXPECT_DOUBLE_EQ(player1.fireRad, c.fireRad) << "kind " << c.kind;
        EXPECT_EQ(player1.lives, c.lives) << "kind " << c.kind;
        // The pickup sound plays on channel 3 for every kind.
        EXPECT_EQ(channelsPlayed("powerUp"), std::vector<int>{3}) << "kind " << c.kind;
    }
}

TEST(PowerUps, LimitsStillPrintAndPlay)
{
    startPlay("P\n");
    player1.bombLimit = 100;
    addPowerUp(0.5, 0.5, KIND_BOMB_LIMIT);
    ConsoleCapture console;
    runFrame(0.0);
    EXPECT_EQ(console.text(), "bombLimit\n");
    // The limit holds at 100, yet the line and the sound still come.
    EXPECT_EQ(player1.bombLimit, 100);
    EXPECT_EQ(channelsPlayed("powerUp").size(), 1u);

    Actor player(0, 0.0, 0.0);
    PowerUp fire{0.0, 0.0, KIND_FIRE_RAD, 0};
    ConsoleCapture quiet;
    for (int i = 0; i < 150; ++i) {
        // Collecting can rewrite kind, as a Random pickup does below, so kind is reset on each
        // pass.
        fire.kind = KIND_FIRE_RAD;
        collectPowerUp(fire, player);
    }
    quiet.text();
    // 150 pickups of 0.05 would take the radius past 7.5; it stays just under 5.0.
    EXPECT_GE(player.fireRad, 4.95);
    EXPECT_LT(player.fireRad, 5.0);
}

// Random picks from 1, 2 and the power kinds whose bit the player lacks, by one draw.
TEST(PowerUps, RandomDrawsAmongTheMissingPowers)
{
    // Flags 0x01, 0x08 and 0x40 remove kinds 3, 6 and 9, and 0x02 removes 4, so kind k from 3 to 9
    // drops out when bit 1 << (k - 3) is set.
    const struct {
        unsigned flags;
        std::vector<int> candidates;
    } cases[] = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {0x7f, {1, 2}},
        {0x01 | 0x08 | 0x40, {1, 2, 4, 5, 7, 8}},
        {0x02, {1, 2, 3, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        for (uint32_t seed = 1; seed < 40; seed += 3) {
            randomState = seed;
            int draw = nextRandom();
            uint32_t afterOneDraw = randomState;
            // Worked case: with candidates {1, 2}, a draw of 7 picks index 7 % 2 = 1, which is
            // kind 2.
            int expected = c.candidates[draw % c.candidates.size()];
            Actor player(0, 0.0, 0.0);
            player.powerFlags = c.flags;
            PowerUp random{0.0, 0.0, KIND_RANDOM, 0};
            // The same seed again, so collectPowerUp's one draw is the one predicted above.
            randomState = seed;
            ConsoleCapture quiet;
            collectPowerUp(random, player);
            quiet.text();
            EXPECT_EQ(random.kind, expected) << "flags " << c.flags << " seed " << seed;
            EXPECT_EQ(randomState, afterOneDraw) << "exactly one draw";
        }
    }
}

TEST(PowerUps, SpeedUpThenDownThenNormal)
{
    const struct {
        int kind;
        double speed;
    } steps[] = {{KIND_SPEED_UP, 15.0}, {KIND_SPEED_DOWN, 1.5}, {KIND_SPEED_UP, 15.0}, {KIND_NORMAL_SPEED, 5.0}};
    Actor player(0, 0.0, 0.0);
    ConsoleCapture quiet;
    for (const auto& step : steps) {
        PowerUp powerUp{0.0, 0.0, step.kind, 0};
        collectPowerUp(powerUp, player);
        setVelocity(player, DIR_POS_X);
        EXPECT_NEAR(player.velX, step.speed, 1e-12) << "kind " << step.kind;
    }
}

TEST(PowerUps, WhoCollects)
{
    const struct {
        const char* name;
        bool twoPlayers;
        double p1x, p2x;
        int p1Lives, p2Lives;
        size_t left;
    } cases[] = {
        {"both on it: player 1", true, 3.5, 3.5, 4, 3, 0},
        {"player 2 alone in a two-player game", true, 9.5, 3.5, 3, 4, 0},
        {"player 2 never in a one-player game", false, 9.5, 3.5, 3, 3, 1},
        {"exactly half a cell away is not on it", true, 4.0, 3.0, 3, 3, 1},
    };
    for (const auto& c : cases) {
        startPlay("\n", c.twoPlayers);
        player1.x = c.p1x;
        player2.x = c.p2x;
        player1.z = player2.z = 0.5;
        addPowerUp(3.5, 0.5, KIND_EXTRA_LIFE);
        ConsoleCapture quiet;
        powerUpPass();
        quiet.text();
        EXPECT_EQ(player1.lives, c.p1Lives) << c.name;
        EXPECT_EQ(player2.lives, c.p2Lives) << c.name;
        EXPECT_EQ(powerUps.size(), c.left) << c.name;
    }
}

TEST(PowerUps, DyingPlayerCollectsToo)
{
    startPlay("P\n");
    // Life 0.4 makes him a dying player, yet powerUpPass still gives him the ghost power.
    player1.life = 0.4;
    addPowerUp(0.5, 0.5, KIND_GHOST);
    ConsoleCapture quiet;
    powerUpPass();
    quiet.text();
    EXPECT_EQ(player1.powerFlags, (unsigned)POWER_GHOST);
}

}  // namespace
