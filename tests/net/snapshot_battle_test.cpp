// A rollback's snapshot holds battle: restored mid-round, the frames played again come out the same.
#include <gtest/gtest.h>

#include <vector>

#include "clock/clock.h"
#include "input/keys.h"
#include "net/snapshot.h"
#include "support/driver.h"
#include "support/world_fixture.h"
#include "world/battle.h"
#include "world/battle_flow.h"
#include "world/state_hash.h"
#include "world/world.h"

namespace {

// Plays frames with player 1 walking and bombing, and returns the checksum after each.
std::vector<uint64_t> play(int frames)
{
    std::vector<uint64_t> hashes;
    for (int i = 0; i < frames; ++i) {
        if (i % 40 == 0)
            holdSpecial(i % 80 ? KEY_LEFT : KEY_RIGHT);
        if (i % 40 == 20)
            releaseSpecial(i % 80 > 40 ? KEY_LEFT : KEY_RIGHT);
        if (i % 90 == 10)
            holdKey(13);
        if (i % 90 == 11)
            releaseKey(13);
        runFrame(1.0 / 60.0);
        hashes.push_back(worldStateHash());
    }
    return hashes;
}

TEST(SnapshotBattle, RestoredMidRoundThroughTheHurryUpTheSameFramesPlayAlike)
{
    MapFolder folder;
    folder.writeFile("arenas/01.map", "WWWWWWWWW\nWP  B  QW\nW W1W W W\nW   B   W\nWq  B  pW\nWWWWWWWWW\n");
    countArenas();
    startPlay("P\n");
    battleSetup = BattleSetup{{SEAT_KEYS1, SEAT_PAD1 + 1, SEAT_PAD1 + 2, SEAT_PAD1 + 3}, 3, 30, 1};
    startMatch();
    // Just before the hurry-up, so the frames after the snapshot bring it and its falling walls.
    battleScore.roundTime = 29.0;
    Snapshot snapshot;
    reserveSnapshot(snapshot, 1000);
    takeSnapshot(snapshot);
    double clockAt = handClock;  // the test's tick source is outside the world, as the network's counter is
    uint64_t before = worldStateHash();
    std::vector<uint64_t> first = play(240);
    ASSERT_TRUE(battleScore.hurry);
    ASSERT_GT(battleScore.cellsFallen, 0);
    restoreSnapshot(snapshot);
    handClock = clockAt;
    clearKeys();
    EXPECT_EQ(worldStateHash(), before);
    EXPECT_FALSE(battleScore.hurry);
    EXPECT_EQ(play(240), first);
}

}  // namespace
