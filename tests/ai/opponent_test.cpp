// The computer opponent, headless: it keeps out of blasts, escapes its own bombs, opens a way to what it wants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ai/grid.h"
#include "ai/opponent.h"
#include "clock/clock.h"
#include "input/keys.h"
#include "support/driver.h"
#include "world/battle.h"
#include "world/world.h"

namespace {

const double DT = 1.0 / 60;

struct PlacedBomb {
    double x, z, fuse, flameLife;
};

// A map, player 1 shut away in a pocket of his own, and the computer as player 2 made mortal at once.
void startAgainstComputer(const char* map, int strength = STRENGTH_HARD)
{
    startPlay(map, true);
    computerPlays = true;
    computerStrength = strength;
    resetComputer();
    player1.life = 1.0;
    player2.life = 1.0;
}

int bombsOf(const Actor& player)
{
    int n = 0;
    for (const Bomb* bomb : bombs)
        n += bomb->owner == player.id;
    return n;
}

struct BlastCase {
    const char* name;
    const char* map;
    std::vector<PlacedBomb> bombs;  // player 1's, already lit
    double powerUpX;                // a bomb-limit power-up in plain sight, beyond the danger
    double keepOutFromX, keepOutToX;  // row 1 is unsafe here while the first bomb is on the board
};

// Row 1 is a corridor; player 1 is walled in below, out of the computer's reach.
const char* CORRIDOR =
    "WWWWWWWWWWWW\n"
    "Wp         W\n"
    "WWWW WWWWWWW\n"
    "WWWW WWWWWWW\n"
    "WWWW WWWWWWW\n"
    "WWWW WWWWWWW\n"
    "WWWWWWWWWWPW\n"
    "WWWWWWWWWWWW\n";

TEST(Computer, NeverWalksIntoAKnownBlast)
{
    const BlastCase cases[] = {
        // A bomb in the way: wait until it has burst and its flames are gone, then go on.
        {"bomb in the corridor", CORRIDOR, {{6.5, 1.5, 1.0, 0.05}}, 9.5, 6.5 - 1.84, 6.5 + 1.84},
        // A long-fused bomb in the side passage reaches across the corridor; a short-fused one below it
        // lights it early. Crossing in the time its own fuse seems to allow would be death.
        {"bomb lit by another", CORRIDOR, {{4.5, 3.5, 3.0, 0.1}, {4.5, 5.5, 0.45, 0.1}}, 9.5, 4.0, 5.0},
    };
    for (const BlastCase& c : cases) {
        SCOPED_TRACE(c.name);
        startAgainstComputer(c.map);
        for (const PlacedBomb& b : c.bombs)
            placeBomb(b.x, b.z, player1.id, b.flameLife, b.fuse, 4);
        addPowerUp(c.powerUpX, 1.5, KIND_BOMB_LIMIT);
        Bomb* first = bombs.front();
        bool firstOnBoard = true;
        for (int frame = 0; frame < 8 * 60 && !powerUps.empty(); ++frame) {
            runFrame(DT);
            firstOnBoard = firstOnBoard && std::find(bombs.begin(), bombs.end(), first) != bombs.end();
            if (firstOnBoard && std::fabs(player2.z - 1.5) < 0.5) {
                ASSERT_FALSE(player2.x > c.keepOutFromX && player2.x < c.keepOutToX)
                    << "in the blast at x " << player2.x << " frame " << frame;
            }
            ASSERT_EQ(player2.life, 1.0) << "hit at (" << player2.x << ", " << player2.z << ") frame " << frame;
        }
        EXPECT_TRUE(powerUps.empty()) << "it should fetch the power-up once the way is clear";
    }
}

TEST(Computer, RunsFromABombDroppedUnderIt)
{
    startAgainstComputer(CORRIDOR);
    player2.x = 5.5;
    placeBomb(5.5, 1.5, player1.id, 0.1, 1.0, 4);
    for (int frame = 0; frame < 3 * 60; ++frame) {
        runFrame(DT);
        ASSERT_EQ(player2.life, 1.0) << "hit at x " << player2.x << " frame " << frame;
    }
    EXPECT_TRUE(bombs.empty());
}

TEST(Computer, WaitsOutABlastWhereItHasASecondWayOut)
{
    // Two cells from the bomb either way: a dead end on the right, a bend with a passage beyond on the left.
    startAgainstComputer(
        "WWWWWWWW\n"
        "WWW p  W\n"
        "WWW WWWW\n"
        "WWW   WW\n"
        "WWWWWWPW\n"
        "WWWWWWWW\n");
    placeBomb(4.5, 1.5, player1.id, 0.05, 2.0, 4);
    for (int frame = 0; frame < 60; ++frame)
        runFrame(DT);
    EXPECT_EQ(cellOf(player2.x), 3);
    EXPECT_EQ(cellOf(player2.z), 2) << "waiting in the dead end at (" << player2.x << ", " << player2.z << ")";
    runUntil([] { return bombs.empty() && flames.empty(); }, 3 * 60, DT);
    EXPECT_EQ(player2.life, 1.0);
}

TEST(Computer, WallsOffAnEnemyWhenRunningCannotLoseIt)
{
    // A corridor with an enemy at each end and the left one coming: wherever the computer runs, one can
    // reach it first, so no drop has a sure way out. A bomb between it and the coming one still helps.
    startAgainstComputer(
        "WWWWWWWWWWWWWWW\n"
        "WE     p     EW\n"
        "WWWWWWWWWWWWWWW\n"
        "WWWWWWWWWWWWWPW\n"
        "WWWWWWWWWWWWWWW\n");
    ASSERT_EQ(enemies.size(), 2u);
    Enemy& coming = *enemies.front();
    coming.x = 5.5;
    coming.velX = 5.0;
    enemies.back()->velX = 5.0;
    runFrame(DT);
    ASSERT_EQ(bombsOf(player2), 1) << "no bomb against the coming enemy";
    const Bomb& bar = *bombs.front();
    EXPECT_GT(bar.x, coming.x);
    EXPECT_LT(bar.x, player2.x + 0.5);
    // The bomb stops it for as long as it lies there.
    while (!bombs.empty()) {
        runFrame(DT);
        if (!bombs.empty()) {
            ASSERT_LT(coming.x, bombs.front()->x - 0.5) << "the enemy walked over the bomb";
        }
    }
}

struct PocketCase {
    const char* name;
    const char* map;
    bool escapePossible;
};

TEST(Computer, DropsOnlyWithAWayOut)
{
    const PocketCase cases[] = {
        // Three cells before the block: a bomb beside it leaves the far end out of reach.
        {"room to retreat", "WWWWWWW\nWp  B W\nWWWWWWW\nWWWWWPW\nWWWWWWW\n", true},
        // Two cells: every cell is in reach of a bomb beside the block.
        {"no room", "WWWWWW\nWp BBW\nWWWWWW\nWWWWPW\nWWWWWW\n", false},
        // Around a corner the flames cannot follow.
        {"corner", "WWWWWW\nW  BBW\nWpWWWW\nWWWWPW\nWWWWWW\n", true},
    };
    for (const PocketCase& c : cases) {
        SCOPED_TRACE(c.name);
        startAgainstComputer(c.map);
        size_t blocksBefore = blocks.size();
        bool dropped = false;
        for (int frame = 0; frame < 10 * 60; ++frame) {
            runFrame(DT);
            dropped = dropped || bombsOf(player2) > 0;
            ASSERT_EQ(player2.life, 1.0) << "hit at (" << player2.x << ", " << player2.z << ") frame " << frame;
        }
        EXPECT_EQ(dropped, c.escapePossible);
        EXPECT_EQ(blocks.size() < blocksBefore, c.escapePossible);
    }
}

TEST(Computer, OpensABlockToReachAPowerUp)
{
    startAgainstComputer(
        "WWWWWWWWW\n"
        "Wp  B  W\n"
        "WWWWWWWWW\n"
        "WWWWWWWPW\n"
        "WWWWWWWWW\n");
    addPowerUp(6.5, 1.5, KIND_FIRE_RAD);
    int frames = runUntil([] { return powerUps.empty() || player2.life != 1.0; }, 20 * 60, DT);
    EXPECT_EQ(player2.life, 1.0);
    EXPECT_TRUE(powerUps.empty()) << "still waiting after " << frames << " frames";
    EXPECT_NEAR(player2.fireRad, 0.1, 1e-9);
}

TEST(Computer, KeepsClearOfAnEnemyOnARing)
{
    // A ring around player 1's walled cell, an enemy wandering it, nothing to burn: only running and
    // shielding bombs keep the computer alive.
    startAgainstComputer(
        "WWWWWWWWW\n"
        "W   E   W\n"
        "W WWWWW W\n"
        "W WWPWW W\n"
        "W WWWWW W\n"
        "W   p   W\n"
        "WWWWWWWWW\n");
    ASSERT_EQ(enemies.size(), 1u);
    for (int frame = 0; frame < 30 * 60; ++frame) {
        runFrame(DT);
        ASSERT_EQ(player2.life, 1.0) << "caught at (" << player2.x << ", " << player2.z << ") frame " << frame
                                     << ", enemy at (" << enemies.front()->x << ", " << enemies.front()->z << ")";
    }
}

TEST(Computer, OpensTheBlockWithNoEnemyBehindItFirst)
{
    // The left block is nearer and nearer player 1, but an enemy waits right behind it.
    startAgainstComputer(
        "WWWWWWWWWWWWW\n"
        "W  EB p   B W\n"
        "WWWWWWWWWWWWW\n"
        "WPWWWWWWWWWWW\n"
        "WWWWWWWWWWWWW\n");
    int frames = runUntil([] { return bombsOf(player2) > 0 || player2.life != 1.0; }, 10 * 60, DT);
    ASSERT_EQ(bombsOf(player2), 1) << "no bomb after " << frames << " frames";
    EXPECT_GT(bombs.front()->x, 6.5) << "it opened the enemy's gate";
}

TEST(Computer, LeavesAGateShutForAWhileButOpensItInTheEnd)
{
    // The one block left has an enemy right behind it: burning it lets the enemy out.
    struct GateCase {
        const char* name;
        const char* map;
        double minSeconds, maxSeconds;  // when the bomb may go down, from the start
    };
    const GateCase cases[] = {
        // Player 1 lies beyond the gate: the computer comes up to it, but gives the enemy a while first.
        {"on the way to player 1",
         "WWWWWWWWWWWW\n"
         "WP EB   p  W\n"
         "WWWWWWWWWWWW\n",
         0.9, 4.0},
        // Player 1 is out of reach and the enemy shut in: nothing brings it to the gate but the long wait.
        {"with nothing else to do",
         "WWWWWWWWWWW\n"
         "WEB   p   W\n"
         "WWWWWWWWWWW\n"
         "WPWWWWWWWWW\n"
         "WWWWWWWWWWW\n",
         5.0, 12.0},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        startAgainstComputer(c.map);
        ASSERT_EQ(enemies.size(), 1u);
        int frames = runUntil([] { return bombsOf(player2) > 0 || player2.life != 1.0; }, 15 * 60, DT);
        ASSERT_EQ(bombsOf(player2), 1) << "the gate still shut after " << frames / 60.0 << " s";
        EXPECT_GE(frames, c.minSeconds * 60) << "it burnt the gate at once";
        EXPECT_LE(frames, c.maxSeconds * 60);
        EXPECT_EQ(std::floor(bombs.front()->x), std::floor(blocks.front()->x) + 1.0) << "not at the gate";
    }
}

bool blockAt(int x, int z)
{
    for (const Block* block : blocks)
        if ((int)std::floor(block->x) == x && (int)std::floor(block->z) == z)
            return true;
    return false;
}

TEST(Computer, InACrowdOpensTheRoomWithoutEnemiesAndBreaksOutOnlyAfterAWhile)
{
    // The computer's room has two blocks: behind the left one an empty room, behind the right one, on
    // the way to player 1, nine enemies. Opening the right one lets the whole crowd in: it opens the empty
    // room first and holds out a good while, but in the end it does not stand there for ever.
    startAgainstComputer(
        "WWWWWWWWWWWWWWWWWWWWWW\n"
        "W   B p B            W\n"
        "WWWWWWW WW           W\n"
        "WWWWWWW WW  EEEEE    W\n"
        "WWWWWWW WW  EEEE     W\n"
        "WWWWWWWWWW          BW\n"
        "WWWWWWWWWWWWWWWWWWWWPW\n"
        "WWWWWWWWWWWWWWWWWWWWWW\n");
    ASSERT_EQ(enemies.size(), 9u);
    int frame = 0;
    for (; frame < 40 * 60 && blockAt(8, 1); ++frame) {
        runFrame(DT);
        ASSERT_EQ(player2.life, 1.0) << "caught at (" << player2.x << ", " << player2.z << ") frame " << frame;
    }
    EXPECT_FALSE(blockAt(4, 1)) << "the empty room stays shut";
    EXPECT_GT(frame, 12 * 60) << "it let the crowd in at once";
    EXPECT_FALSE(blockAt(8, 1)) << "it still stands in its room after " << frame / 60 << " s";
}

// In a crowd too big to let a single enemy in, one that is already in its room is still barred with a bomb: that
// bomb lets nobody else in, and running from it down a dead end only waits for it to come.
TEST(Computer, InACrowdBarsAnEnemyAlreadyInItsRoom)
{
    startAgainstComputer(
        "WWWWWWWWWWWWWWWWW\n"
        "WE        p     W\n"
        "WWWWWWWWWWWWWWWWW\n"
        "WEEEEEEEEEEEEEW W\n"
        "WWWWWWWWWWWWWWWPW\n"
        "WWWWWWWWWWWWWWWWW\n");
    ASSERT_EQ(enemies.size(), 14u);
    Enemy& coming = *enemies.front();
    coming.x = 5.5;
    coming.velX = 5.0;
    coming.velZ = 0.0;
    int frame = 0;
    for (; frame < 60 && bombsOf(player2) == 0; ++frame)
        runFrame(DT);
    ASSERT_EQ(bombsOf(player2), 1) << "no bomb against the enemy in its room";
    const Bomb& bar = *bombs.front();
    EXPECT_GT(bar.x, coming.x) << "the bomb is not between them";
    for (; frame < 8 * 60; ++frame) {
        runFrame(DT);
        ASSERT_EQ(player2.life, 1.0) << "caught at (" << player2.x << ", " << player2.z << ") frame " << frame;
    }
}

// Guarding against a crowd, it keeps out of a dead end: there one enemy that comes by corners it, with no room for
// a bomb between them, while in the corridor it can bar the way.
TEST(Computer, InACrowdGuardsOutsideADeadEnd)
{
    // A ring with an enemy on it and a pocket below the computer; the crowd is walled off beside player 1.
    startAgainstComputer(
        "WWWWWWWWWWWWWWW\n"
        "WE            W\n"
        "W WWWWWWWWWWW W\n"
        "W      p      W\n"
        "WWWWWWW WWWWWWW\n"
        "WWWWWWWWWWWWWWW\n"
        "WEEEEEEEEEEEEPW\n"
        "WWWWWWWWWWWWWWW\n");
    ASSERT_EQ(enemies.size(), 13u);
    for (int frame = 0; frame < 5 * 60; ++frame) {
        runFrame(DT);
        ASSERT_FALSE(cellOf(player2.x) == 7 && cellOf(player2.z) == 4) << "in the dead end at frame " << frame;
        ASSERT_EQ(player2.life, 1.0) << "caught at (" << player2.x << ", " << player2.z << ") frame " << frame;
    }
}

// Held back long enough, it breaks out of its room through the block with the fewest enemies behind it, not the
// nearest one with a crowd behind it.
TEST(Computer, InACrowdBreaksOutWhereTheFewestComeIn)
{
    startAgainstComputer(
        "WWWWWWWWWWWWWWWWWWWWW\n"
        "WEEEEEB p     BE    W\n"
        "WWWWWWWWWWWWWWWWWWWWW\n"
        "WEEEEEEEEEWPWWWWWWWWW\n"
        "WWWWWWWWWWWWWWWWWWWWW\n");
    ASSERT_EQ(enemies.size(), 15u);
    int frame = 0;
    for (; frame < 30 * 60 && blockAt(6, 1) && blockAt(14, 1); ++frame) {
        runFrame(DT);
        ASSERT_EQ(player2.life, 1.0) << "caught at (" << player2.x << ", " << player2.z << ") frame " << frame;
    }
    EXPECT_TRUE(blockAt(6, 1)) << "it let the five in";
    EXPECT_FALSE(blockAt(14, 1)) << "it still stands in its room after " << frame / 60 << " s";
}

// On the last map, with everything at once and player 1 idle in his corner, the computer keeps busy: no
// cell holds it for long, and it bombs its way on now and then, whatever the crowd.
TEST(Computer, NeverStandsStillForLongOnTheLastMap)
{
    startAgainstComputer(
        "WWWWWWWWWWWWWWWWWWWWWWWWW\n"
        "WP BB E BBB E BBB E BB pW\n"
        "W W W W W W W W W W W W W\n"
        "WB 8 BB E B 3 B E BB 7 BW\n"
        "W W W W W W W W W W W W W\n"
        "WE B E BB B E B BB E B EW\n"
        "W W W W W W WXW W W W W W\n"
        "WB 6 BB E B 9 B E BB 5 BW\n"
        "W W W W W W W W W W W W W\n"
        "W  BB E BBB E BBB E BB  W\n"
        "WWWWWWWWWWWWWWWWWWWWWWWWW\n");
    int cell = -1;
    double stayed = 0.0, longest = 0.0, lastDrop = 0.0, longestQuiet = 0.0;
    size_t dropped = 0;
    for (int frame = 0; frame < 60 * 60 && player2.lives == 3; ++frame) {
        runFrame(DT);
        int now = cellIndex(cellOf(player2.x), cellOf(player2.z));
        stayed = now == cell ? stayed + DT : 0.0;
        cell = now;
        longest = std::max(longest, stayed);
        size_t own = bombsOf(player2);
        if (own > dropped)
            lastDrop = frame * DT;
        dropped = own;
        longestQuiet = std::max(longestQuiet, frame * DT - lastDrop);
    }
    EXPECT_LT(longest, 15.0) << "it stood on one cell for " << longest << " s";
    EXPECT_LT(longestQuiet, 25.0) << "no bomb for " << longestQuiet << " s";
}

TEST(Computer, InARoomOfItsOwnFetchesAFarPowerUpDespiteACrowd)
{
    // Nine enemies are shut away; the computer's room is its own, so the long walk is safe.
    startAgainstComputer(
        "WWWWWWWWWWWWWW\n"
        "Wp          WW\n"
        "WWWWWWWWWWWWWW\n"
        "W  EEEEEEEEE W\n"
        "WWWWWWWWWWWWWW\n"
        "WWWWWWWWWWWWPW\n"
        "WWWWWWWWWWWWWW\n");
    ASSERT_EQ(enemies.size(), 9u);
    addPowerUp(11.5, 1.5, KIND_FIRE_RAD);
    int frames = runUntil([] { return powerUps.empty() || player2.life != 1.0; }, 10 * 60, DT);
    EXPECT_EQ(player2.life, 1.0);
    EXPECT_TRUE(powerUps.empty()) << "still waiting after " << frames << " frames";
}

// The computer's picture of where the enemies may be, step by step, on small mazes.
struct ChanceCase {
    const char* name;
    const char* map;
    double velX;   // the one enemy's way at the start
    int cellX, cellZ;  // where to look after the first step...
    int otherX, otherZ;  // ...and a cell that must be less likely (or, with -1, a cell it cannot be in)
};

TEST(Computer, FollowsTheEnemiesLikelyPlaces)
{
    const ChanceCase cases[] = {
        // In a corridor it keeps its way more often than it turns back.
        {"keeps its way", "WWWWWWWWW\nW   E   W\nWWWWWWWWW\nWWWWWPWpW\nWWWWWWWWW\n", 5.0, 5, 1, 3, 1},
        {"the other way", "WWWWWWWWW\nW   E   W\nWWWWWWWWW\nWWWWWPWpW\nWWWWWWWWW\n", -5.0, 3, 1, 5, 1},
        // Shut in by blocks it stays where it is, and never stands in a block.
        {"shut in", "WWWWWW\nWBEB W\nWWWWWW\nWWPWpW\nWWWWWW\n", 0.0, 2, 1, -1, -1},
    };
    for (const ChanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        startAgainstComputer(c.map);
        ASSERT_EQ(enemies.size(), 1u);
        enemies.front()->velX = c.velX;
        ASSERT_TRUE(buildGrid(player2));
        predictEnemyChance();
        size_t n = grid.flags.size();
        ASSERT_EQ(enemyChance.size(), n * (CHANCE_STEPS + 1));
        for (int t = 0; t <= CHANCE_STEPS; ++t) {
            double total = 0.0;
            for (size_t cell = 0; cell < n; ++cell) {
                float p = enemyChance[t * n + cell];
                total += p;
                if (grid.flags[cell] & (CELL_WALL | CELL_BLOCK)) {
                    ASSERT_EQ(p, 0.0f) << "in a wall or block at step " << t;
                }
            }
            EXPECT_NEAR(total, 1.0, 1e-4) << "the enemy is lost or doubled at step " << t;
        }
        float here = enemyChance[n + cellIndex(c.cellX, c.cellZ)];
        if (c.otherX < 0) {
            EXPECT_NEAR(here, 1.0f, 1e-6);
        } else {
            EXPECT_GT(here, enemyChance[n + cellIndex(c.otherX, c.otherZ)]);
        }
    }
}

// What an enemy can still touch though it cannot walk there: a dying one spins where it stands, and
// one beside a block touches a ghost standing in it.
TEST(Computer, KnowsWhereAnEnemyTouchesWithoutWalking)
{
    // A corridor, with blocks above its middle and player 1 walled in below.
    const char* map =
        "WWWWWWWWWWW\n"
        "WWWWBBBWWWW\n"
        "W    E    W\n"
        "WWWWWWWWWWW\n"
        "WWWWWPWWWpW\n"
        "WWWWWWWWWWW\n";
    startAgainstComputer(map);
    ASSERT_EQ(enemies.size(), 1u);
    Enemy& enemy = *enemies.front();
    enemy.velX = enemy.velZ = 0.0;
    ASSERT_TRUE(buildGrid(player2));
    predictDanger(NO_PLANNED_BOMB, true, true);
    EXPECT_EQ(grid.enemyTime[cellIndex(5, 1)], 0.0f) << "the block over the enemy's head counted as out of its reach";
    EXPECT_EQ(grid.enemyTime[cellIndex(4, 1)], 0.2f) << "a block one step along";
    EXPECT_EQ(grid.enemyTime[cellIndex(5, 3)], NO_DANGER) << "a wall";

    // Hit by a flame at a cell's edge: it never moves again and is gone within its life.
    enemy.x = 5.7;
    enemy.life = 0.5;
    ASSERT_TRUE(buildGrid(player2));
    predictDanger(NO_PLANNED_BOMB, true, true);
    predictEnemyChance();
    size_t n = grid.flags.size();
    for (int x : {5, 6}) {
        EXPECT_EQ(grid.enemyTime[cellIndex(x, 2)], 0.0f) << "cell " << x << " is within its touch";
        EXPECT_EQ(enemyChance[cellIndex(x, 2)], 1.0f) << "meeting it in cell " << x << " is certain";
        EXPECT_EQ(enemyChance[2 * n + cellIndex(x, 2)], 1.0f) << "two steps on it is still there";
        EXPECT_EQ(enemyChance[4 * n + cellIndex(x, 2)], 0.0f) << "gone by the time its life has run out";
    }
    for (int x : {4, 7, 9}) {
        EXPECT_EQ(grid.enemyTime[cellIndex(x, 2)], NO_DANGER) << "cell " << x << ": a dying enemy walks nowhere";
        for (int t = 0; t <= CHANCE_STEPS; ++t)
            EXPECT_EQ(enemyChance[t * n + cellIndex(x, 2)], 0.0f) << "cell " << x << " at step " << t;
    }
}

// A wait in a dead end lasts as long as a fuse, in which an enemy walks fifteen cells: normal and hard follow
// each enemy fourteen steps out, easy eight, as before.
TEST(Computer, TheWaryFollowEnemiesFurther)
{
    const char* map =
        "WWWWWWWWWWWWWWWWWWW\n"
        "WE                W\n"
        "WWWWWWWWWWWWWWWWWWW\n"
        "WWWWWWPWWWWWWWWWWpW\n"
        "WWWWWWWWWWWWWWWWWWW\n";
    const struct {
        int strength;
        int farthestSeen;  // the farthest cell of the corridor with a finite time
    } cases[] = {{STRENGTH_EASY, 8}, {STRENGTH_NORMAL, 14}, {STRENGTH_HARD, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strength);
        startAgainstComputer(map, c.strength);
        ASSERT_EQ(enemies.size(), 1u);
        enemies.front()->velX = enemies.front()->velZ = 0.0;
        thinkComputer();
        for (int x = 2; x <= 17; ++x) {
            float expected = x - 1 <= c.farthestSeen ? (x - 2) * ENEMY_CELL_SECONDS : NO_DANGER;
            EXPECT_NEAR(grid.enemyTime[cellIndex(x, 1)], expected, 1e-5) << "cell " << x;
        }
    }
}

TEST(Computer, InACrowdHoldsItsRemoteBombUntilAnEnemyStepsIntoIt)
{
    // Nine enemies shut away make a crowd; a tenth walks the computer's corridor. A remote bomb held
    // as a post between them burns it for sure; set off at once, it would only have barred the way.
    startAgainstComputer(
        "WWWWWWWWWWWWWW\n"
        "Wp      E    W\n"
        "WWWWWWWWWWWWWW\n"
        "W  EEEEEEEEE W\n"
        "WWWWWWWWWWWWWW\n"
        "WWWWWWWWWWWWPW\n"
        "WWWWWWWWWWWWWW\n");
    player2.powerFlags |= POWER_DETONATOR;
    ASSERT_EQ(enemies.size(), 10u);
    int frames = runUntil([] { return enemies.size() < 10 || player2.life != 1.0; }, 40 * 60, DT);
    EXPECT_EQ(player2.life, 1.0) << "caught at (" << player2.x << ", " << player2.z << ")";
    EXPECT_EQ(enemies.size(), 9u) << "the corridor's enemy still walks after " << frames << " frames";
}

TEST(Computer, SetsOffItsRemoteBombOnceClear)
{
    // With controlled detonation its bomb bursts only on the key: it must let go between two presses.
    startAgainstComputer("WWWWWWW\nWp  B W\nWWWWWWW\nWWWWWPW\nWWWWWWW\n");
    player2.powerFlags |= POWER_DETONATOR;
    int frames = runUntil([] { return blocks.empty() || player2.life != 1.0; }, 10 * 60, DT);
    EXPECT_EQ(player2.life, 1.0);
    EXPECT_TRUE(blocks.empty()) << "the block still stands after " << frames << " frames";
    EXPECT_GT(frames, 60) << "it had no time to drop, walk off and set it off";
}

TEST(Computer, HoldsNothingBehindAnOverlayOrInAOnePlayerGame)
{
    startAgainstComputer(CORRIDOR);
    addPowerUp(9.5, 1.5, KIND_BOMB_LIMIT);
    clockPaused = true;
    runFrames(30, DT);
    EXPECT_EQ(player2.moveBits, 0u);
    EXPECT_DOUBLE_EQ(player2.x, 1.5);
    clockPaused = false;
    twoPlayerMode = false;
    runFrames(30, DT);
    EXPECT_EQ(player2.moveBits, 0u);
}

}  // namespace

namespace {

// Cells apart, the larger of the two ways.
int cellsApart(double x1, double z1, double x2, double z2)
{
    return std::max(std::abs(cellOf(x1) - cellOf(x2)), std::abs(cellOf(z1) - cellOf(z2)));
}

// Whether a bomb of the fire range a fresh map gives may burn the cell: in line and at most two cells off.
bool bombMayReach(const Bomb& bomb, int cx, int cz)
{
    int dx = std::abs(cellOf(bomb.x) - cx), dz = std::abs(cellOf(bomb.z) - cz);
    return (dx == 0 || dz == 0) && dx + dz <= 2;
}

}  // namespace

// A player put back on his start cell blinks and cannot be hurt: the computer leaves him be meanwhile, and
// never waits on his start cell or beside it, so that he is not bombed as the blink ends.
TEST(Computer, LeavesAPlayerAloneWhileHeBlinksBackIn)
{
    for (int strength = STRENGTH_EASY; strength < STRENGTH_COUNT; ++strength) {
        SCOPED_TRACE(testing::Message() << "strength " << strength);
        // An open yard: player 1 stands still on his start cell, nothing else to do but hunt him.
        startAgainstComputer(
            "WWWWWWWWWW\n"
            "WP       W\n"
            "W        W\n"
            "W        W\n"
            "W       pW\n"
            "WWWWWWWWWW\n",
            strength);
        const int startX = cellOf(player1.spawnX), startZ = cellOf(player1.spawnZ);
        int blinks = 0;
        double stillFor = 0.0;
        std::vector<const Bomb*> seen;
        for (int frame = 0; frame < 90 * 60 && blinks < 2; ++frame) {
            bool blinking = player1.life > 1.0, comingBack = player1.life != 1.0;
            runFrame(DT);
            for (const Bomb* bomb : bombs) {
                if (bomb->owner != player2.id || std::find(seen.begin(), seen.end(), bomb) != seen.end())
                    continue;
                seen.push_back(bomb);
                EXPECT_FALSE(comingBack && bombMayReach(*bomb, startX, startZ))
                    << "a bomb for his start cell while he dies or blinks, at (" << bomb->x << ", " << bomb->z << ") frame " << frame;
            }
            bool near = cellsApart(player2.x, player2.z, player1.spawnX, player1.spawnZ) <= 1;
            stillFor = near && player2.moveBits == 0 ? stillFor + DT : 0.0;
            ASSERT_LT(stillFor, 0.5) << "waiting at his start cell, at (" << player2.x << ", " << player2.z << ") frame " << frame
                                     << " meaning \"" << computerMemories[PLAYER_TWO_SEAT].intent << "\", player 1 life " << player1.life;
            if (blinking && player1.life == 1.0) {
                ++blinks;
                EXPECT_GE(cellsApart(player2.x, player2.z, player1.spawnX, player1.spawnZ), 2)
                    << "beside his start cell as his blink ends, at (" << player2.x << ", " << player2.z << ") frame " << frame;
            }
            ASSERT_EQ(player2.lives, 3) << "the computer died at frame " << frame;
        }
        EXPECT_EQ(blinks, 2) << "player 1 was not bombed twice: the computer does not hunt any more";
    }
}


// The promise holds for every drop, whatever it is for: a bomb that hunts a player whom a blast already due will
// kill (it would burst just as his blink ends, a fuse being as long as a death and a blink), and a bomb against an
// enemy while he dies. Either would greet him on his start cell.
TEST(Computer, DropsNothingForAStartCellWhileAPlayerIsAboutToComeBack)
{
    const struct {
        const char* name;
        const char* map;
        bool doomed;  // player 1's own bomb is about to burst on him; otherwise he is dying already
    } cases[] = {
        {"hunting a player his own blast will kill",
         "WWWWWWWWW\n"
         "WP p    W\n"
         "W       W\n"
         "W       W\n"
         "WWWWWWWWW\n",
         true},
        {"an enemy coming while he dies",
         "WWWWWWWWW\n"
         "WPp    EW\n"
         "WW WWWWWW\n"
         "WW WWWWWW\n"
         "WW WWWWWW\n"
         "WWWWWWWWW\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int strength = STRENGTH_EASY; strength < STRENGTH_COUNT; ++strength) {
            SCOPED_TRACE(testing::Message() << "strength " << strength);
            startAgainstComputer(c.map, strength);
            player2.fireRad = 0.1;  // two cells: from where it stands its bomb reaches his start cell
            if (c.doomed)
                placeBomb(player1.x, player1.z, player1.id, 0.05, 0.1, 4);
            else
                player1.life = 0.5;
            const int startX = cellOf(player1.spawnX), startZ = cellOf(player1.spawnZ);
            std::vector<const Bomb*> seen;
            bool blinked = false;
            for (int frame = 0; frame < 6 * 60 && !(blinked && player1.life == 1.0); ++frame) {
                runFrame(DT);
                blinked = blinked || player1.life > 1.0;
                for (const Bomb* bomb : bombs) {
                    if (bomb->owner != player2.id || std::find(seen.begin(), seen.end(), bomb) != seen.end())
                        continue;
                    seen.push_back(bomb);
                    int dx = std::abs(cellOf(bomb->x) - startX), dz = std::abs(cellOf(bomb->z) - startZ);
                    EXPECT_FALSE((dx == 0 || dz == 0) && dx + dz <= 2)
                        << "a bomb for his start cell at (" << bomb->x << ", " << bomb->z << ") frame " << frame << " meaning \""
                        << computerMemories[PLAYER_TWO_SEAT].intent << "\"";
                }
            }
            EXPECT_TRUE(blinked) << "player 1 never came back";
        }
    }
}

namespace {

// Player 1's keys held as a seat's computer holds them: the rules of the two-player game then play it.
void holdAsPlayerOne(const ComputerInput& held)
{
    const struct {
        unsigned bit;
        int key;
    } ways[] = {{DIR_POS_X, KEY_RIGHT}, {DIR_NEG_X, KEY_LEFT}, {DIR_POS_Z, KEY_DOWN}, {DIR_NEG_Z, KEY_UP}};
    for (const auto& way : ways) {
        if (held.moveBits & way.bit)
            holdSpecial(way.key);
        else
            releaseSpecial(way.key);
    }
    if (held.drop)
        holdKey(13);
    else
        releaseKey(13);
    if (held.detonate)
        holdKey(8);
    else
        releaseKey(8);
}

struct SeatsKept {
    BattleSetup setup = battleSetup;
    Actor* seats[SEAT_COUNT];
    SeatsKept() { std::copy(battleSeats, battleSeats + SEAT_COUNT, seats); }
    ~SeatsKept()
    {
        battleSetup = setup;
        std::copy(seats, seats + SEAT_COUNT, battleSeats);
    }
};

}  // namespace

// The computer plays any seat: here player 1's, against player 2 standing in a corridor. It hunts him with its
// own bombs, keeps out of their flames, and keeps its plan in its seat's memory, not player 2's.
TEST(Computer, PlaysAnySeatAgainstTheOtherPlayers)
{
    SeatsKept kept;
    for (int strength = STRENGTH_EASY; strength < STRENGTH_COUNT; ++strength) {
        SCOPED_TRACE(testing::Message() << "strength " << strength);
        startPlay(
            "WWWWWWWWWWWW\n"
            "WP   B    pW\n"
            "WWW WWWW WWW\n"
            "WWW WWWW WWW\n"
            "WWWWWWWWWWWW\n",
            true);
        resetComputer();
        player1.life = player2.life = 1.0;
        battleSetup.seats[0] = SEAT_COMPUTER + strength;
        battleSetup.seats[1] = SEAT_KEYS2;
        battleSeats[0] = &player1;
        battleSeats[1] = &player2;
        battleSeats[2] = battleSeats[3] = nullptr;
        computerMemories[PLAYER_TWO_SEAT].intent = "untouched";
        int frames = 0;
        for (; frames < 60 * 60 && player2.lives == 3; ++frames) {
            holdAsPlayerOne(thinkComputerSeat(0));
            runFrame(DT);
            ASSERT_EQ(player1.lives, 3) << "the computer burnt itself at frame " << frames << " meaning \""
                                        << computerMemories[0].intent << "\"";
        }
        EXPECT_LT(player2.lives, 3) << "player 2 still stands after " << frames << " frames: \"" << computerMemories[0].intent << "\"";
        EXPECT_STREQ(computerMemories[PLAYER_TWO_SEAT].intent, "untouched") << "player 2's memory was written";
        EXPECT_EQ(thinkComputerSeat(1).moveBits, 0u) << "a seat of keys is not the computer's";
    }
}

// Seats that have nothing for the computer to play hold nothing: an empty seat, one whose player is dying, and
// every seat behind an overlay.
TEST(Computer, HoldsNothingForAnEmptyOrDyingSeatOrBehindAnOverlay)
{
    SeatsKept kept;
    startPlay("WWWWWWW\nWP  B W\nWWWWWWW\nWWWWWpW\nWWWWWWW\n", true);
    resetComputer();
    player1.life = player2.life = 1.0;
    battleSetup.seats[0] = battleSetup.seats[1] = SEAT_COMPUTER + STRENGTH_HARD;
    battleSeats[0] = &player1;
    battleSeats[1] = nullptr;
    battleSeats[2] = battleSeats[3] = nullptr;
    EXPECT_NE(thinkComputerSeat(0).moveBits | thinkComputerSeat(0).drop, 0u) << "a block to open, and nothing held";
    ComputerInput none = thinkComputerSeat(1);
    EXPECT_EQ(none.moveBits, 0u);
    EXPECT_FALSE(none.drop);
    EXPECT_EQ(thinkComputerSeat(SEAT_COUNT).moveBits, 0u);
    player1.life = 0.5;
    EXPECT_EQ(thinkComputerSeat(0).moveBits, 0u);
    player1.life = 1.0;
    clockPaused = true;
    EXPECT_EQ(thinkComputerSeat(0).moveBits, 0u);
    clockPaused = false;
}

// An enemy wanders the loop between the computer and player 1. Looking at every frame, the hard computer once fled
// as soon as the enemy came near enough and turned back for player 1 as soon as it had stepped away: six frames
// each way, forever. Once it runs, it holds to its flight for a while.
TEST(Computer, HoldsToAFlightInsteadOfTurningBackEveryFewFrames)
{
    startAgainstComputer(
        "WWWWWWWWWWWWWWWWW\n"
        "WP  B     W     W\n"
        "W WWW W WWW W W W\n"
        "W   B B  E  B p W\n"
        "WWWWWWWWWWWWWWWWW\n");
    ASSERT_EQ(enemies.size(), 1u);
    // Without a bomb to bar the way, only where it walks answers the enemy.
    player2.bombLimit = 0;
    int flights = 0, fledFrom = -1, shortest = 1 << 30;
    for (int frame = 0; frame < 10 * 60; ++frame) {
        runFrame(DT);
        ASSERT_EQ(player2.life, 1.0) << "caught at (" << player2.x << ", " << player2.z << ") frame " << frame;
        bool fleeing = !strcmp(computerMemories[PLAYER_TWO_SEAT].intent, "flee enemy");
        if (fleeing && fledFrom < 0) {
            fledFrom = frame;
            ++flights;
        }
        if (!fleeing && fledFrom >= 0) {
            shortest = std::min(shortest, frame - fledFrom);
            fledFrom = -1;
        }
    }
    ASSERT_GT(flights, 1) << "the enemy never came near: no test";
    EXPECT_GE(shortest, 18) << "a flight of " << shortest << " frames: it turned back at once, " << flights << " flights";
}
