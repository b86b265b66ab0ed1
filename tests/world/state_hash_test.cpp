// World-state hash: equal states hash alike, and a change to any one field of any record or flag shows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "clock/clock.h"
#include "support/world_fixture.h"
#include "world/battle.h"
#include "world/camera.h"
#include "world/random.h"
#include "world/state_hash.h"
#include "world/world.h"

namespace {

// One record of every kind, and both players placed.
void buildWorld()
{
    resetWorld();
    addWall(0.5, 0.5);
    addBlock(1.5, 0.5, false);
    placeBomb(2.5, 0.5, 1, 0.05, 3.0, 4);
    addFlame(3.5, 0.5, 1.0, 0.0, 1, 0.05);
    addEnemy(4.5, 0.5);
    addPowerUp(5.5, 0.5, KIND_GHOST);
    player1.x = 6.5;
    player2.x = 7.5;
}

double nudge(double v)
{
    return std::nextafter(v, 1e300);
}

TEST(WorldStateHash, SameStateSameHashAndEveryFieldCounts)
{
    int firstId = nextActorId;  // ids only grow: each build starts from the same one
    auto rebuild = [firstId] {
        nextActorId = firstId;
        buildWorld();
    };
    rebuild();
    uint64_t base = worldStateHash();
    EXPECT_EQ(worldStateHash(), base) << "reading the state does not change it";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"wall x by one ulp", [] { walls.front()->x = nudge(walls.front()->x); }},
        {"block life", [] { blocks.front()->life = nudge(blocks.front()->life); }},
        {"bomb solid", [] { bombs.front()->solid = true; }},
        {"bomb fuse", [] { bombs.front()->fuse = nudge(bombs.front()->fuse); }},
        {"flame direction", [] { flames.front()->dirZ = nudge(flames.front()->dirZ); }},
        {"enemy turn time", [] { enemies.front()->turnTime = nudge(enemies.front()->turnTime); }},
        {"enemy move bits", [] { enemies.front()->moveBits = DIR_POS_X; }},
        {"power-up kind", [] { powerUps.front()->kind = KIND_GOD; }},
        {"player 1 life", [] { player1.life = nudge(player1.life); }},
        {"player 2 power flags", [] { player2.powerFlags = POWER_GOD; }},
        {"player 2 fire range", [] { player2.fireRad = nudge(player2.fireRad); }},
        {"exit open", [] { levelExit.open = true; }},
        {"exit pulse", [] { levelExit.pulse = nudge(levelExit.pulse); }},
        {"camera target", [] { camera.targetZ = nudge(camera.targetZ); }},
        {"camera yaw", [] { camera.yaw += 1; }},
        {"generator", [] { nextRandom(); }},
        {"next actor id", [] { nextActorId += 1; }},
        {"map number", [] { currentMap += 1; }},
        {"two-player mode", [] { twoPlayerMode = true; }},
        {"paused", [] { clockPaused = true; }},
        {"screen", [] { screenState = SCREEN_INFO; }},
        {"an extra wall", [] { addWall(9.5, 9.5); }},
        {"the flame gone", [] { deleteAll(flames); }},
    };
    for (const Change& change : changes) {
        rebuild();
        ASSERT_EQ(worldStateHash(), base) << "rebuilt before: " << change.what;
        change.apply();
        EXPECT_NE(worldStateHash(), base) << change.what;
    }
}

// Battle's state counts while battle is on; off, it is left out, so the written modes keep their checksums.
TEST(WorldStateHash, BattleCountsOnlyWhileOnAndCornerHelpOnlyWhenSet)
{
    int firstId = nextActorId;
    auto rebuild = [firstId] {
        nextActorId = firstId;
        buildWorld();
    };
    rebuild();
    uint64_t written = worldStateHash();
    player3.x = 3.5;
    battleScore.roundTime = 12.0;
    battleSetup.winsToTake = 5;
    EXPECT_EQ(worldStateHash(), written) << "battle off: its records are not the written game's state";
    cornerHelp = true;
    EXPECT_NE(worldStateHash(), written) << "corner help changes the rules";
    cornerHelp = false;

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"player 3 x", [] { player3.x = nudge(player3.x); }},
        {"player 4 life", [] { player4.life = nudge(player4.life); }},
        {"a seat's kind", [] { battleSetup.seats[2] = SEAT_OFF; }},
        {"wins to take", [] { battleSetup.winsToTake += 1; }},
        {"hurry-up time", [] { battleSetup.hurrySeconds += HURRY_STEP; }},
        {"round time", [] { battleScore.roundTime = nudge(battleScore.roundTime); }},
        {"hurry-up on", [] { battleScore.hurry = true; }},
        {"cells fallen", [] { battleScore.cellsFallen += 1; }},
        {"spiral", [] { battleScore.spiralIndex += 1; }},
        {"a seat out", [] { battleScore.standing[1] = false; }},
        {"a seat's actor gone", [] { battleSeats[3] = nullptr; }},
        {"a win", [] { battleScore.wins[0] += 1; }},
        {"what a computer seat holds", [] { seatInput[3].drop = true; }},
        {"corner help", [] { cornerHelp = true; }},
    };
    for (const Change& change : changes) {
        rebuild();
        battleMode = true;
        for (int seat = 0; seat < SEAT_COUNT; ++seat) {
            battleScore.standing[seat] = true;
            battleSeats[seat] = &seatActor(seat);
        }
        uint64_t base = worldStateHash();
        EXPECT_NE(base, written) << "battle on";
        change.apply();
        EXPECT_NE(worldStateHash(), base) << change.what;
    }
    resetWorld();
}

}  // namespace
