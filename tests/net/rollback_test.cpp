// The rollback engine: predictions, replays from the first wrong frame, the window, and confirmation in order.
#include <gtest/gtest.h>

#include <vector>

#include "net/rollback.h"

namespace {

struct Run {
    int frame;
    NetInput player1, player2;
    bool replaying;
};

std::vector<Run> runs;
std::vector<Run> confirmed;

void recordRun(int frame, NetInput p1, NetInput p2, bool replaying)
{
    runs.push_back({frame, p1, p2, replaying});
}

void recordConfirm(int frame, NetInput p1, NetInput p2)
{
    confirmed.push_back({frame, p1, p2, false});
}

struct RollbackTest : ::testing::Test {
    static Rollback r;  // large: the snapshots of a whole window
    void SetUp() override
    {
        runs.clear();
        confirmed.clear();
        startRollback(r, 0, recordRun, recordConfirm);
    }
};
Rollback RollbackTest::r;

TEST_F(RollbackTest, PredictsTheLastHeldControlsAndReplaysFromTheFirstWrongFrame)
{
    NetInput remote[3] = {INPUT_LEFT | INPUT_PAUSE, INPUT_LEFT, INPUT_UP};
    ASSERT_EQ(addRemoteInputs(r, 0, remote, 1), 1);
    for (int f = 0; f < 4; ++f) {
        ASSERT_TRUE(addLocalInput(r, INPUT_RIGHT));
        ASSERT_TRUE(advanceRollback(r));
    }
    // Frames 1 to 3 ran on a prediction: the held left, without the press.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].player2, INPUT_LEFT | INPUT_PAUSE);
    for (int f = 1; f < 4; ++f)
        EXPECT_EQ(runs[f].player2, INPUT_LEFT) << f;
    EXPECT_EQ(confirmed.size(), 1u);
    // Frame 1 was right, frame 2 wrong: frames 2 and 3 run again, replaying, with the real input for 2.
    ASSERT_EQ(addRemoteInputs(r, 0, remote, 3), 2);
    runs.clear();
    settleRollback(r);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].frame, 2);
    EXPECT_EQ(runs[0].player2, INPUT_UP);
    EXPECT_TRUE(runs[0].replaying);
    EXPECT_EQ(runs[1].frame, 3);
    EXPECT_EQ(runs[1].player2, INPUT_UP);
    EXPECT_EQ(r.stats.rollbacks, 1);
    EXPECT_EQ(r.stats.replayedFrames, 2);
    // Confirmed in order, with the inputs that were really pressed.
    ASSERT_EQ(confirmed.size(), 3u);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(confirmed[f].frame, f);
        EXPECT_EQ(confirmed[f].player1, INPUT_RIGHT);
        EXPECT_EQ(confirmed[f].player2, remote[f]);
    }
}

TEST_F(RollbackTest, WaitsAtTheEdgeOfTheWindow)
{
    for (int f = 0; f < ROLLBACK_WINDOW; ++f) {
        ASSERT_TRUE(addLocalInput(r, 0));
        ASSERT_TRUE(advanceRollback(r)) << f;
    }
    ASSERT_TRUE(addLocalInput(r, 0));
    EXPECT_FALSE(canAdvance(r));
    EXPECT_FALSE(advanceRollback(r));
    EXPECT_EQ(r.next, ROLLBACK_WINDOW);
    NetInput none = 0;
    addRemoteInputs(r, 0, &none, 1);
    EXPECT_TRUE(advanceRollback(r));
}

TEST_F(RollbackTest, IgnoresRepeatedGappedAndFarInputs)
{
    NetInput inputs[4] = {INPUT_UP, INPUT_UP, INPUT_DOWN, INPUT_DOWN};
    EXPECT_EQ(addRemoteInputs(r, 0, inputs, 2), 2);
    EXPECT_EQ(addRemoteInputs(r, 0, inputs, 2), 0);  // a duplicate
    EXPECT_EQ(addRemoteInputs(r, 5, inputs, 4), 0);  // a gap: frames 2 to 4 are missing
    EXPECT_EQ(addRemoteInputs(r, 1, inputs, 4), 3);  // overlaps what is held: frames 2 to 4 are new
    EXPECT_EQ(r.known[1], 5);
    EXPECT_EQ(addRemoteInputs(r, 0x7fff0000u, inputs, 4), 0);
    // No more than the ring keeps ahead of the confirmed frames.
    std::vector<NetInput> many(FRAME_RING, INPUT_LEFT);
    EXPECT_LT(addRemoteInputs(r, 5, many.data(), FRAME_RING), FRAME_RING);
}

}  // namespace
