// The rollback engine: predictions, replays from the first wrong frame, the window, and confirmation in order.
#include <gtest/gtest.h>

#include <vector>

#include "net/rollback.h"

namespace {

struct Run {
    int frame;
    NetInput player1, player2;
    bool replaying;
    NetInput all[NET_MAX_PLAYERS];
};

std::vector<Run> runs;
std::vector<Run> confirmed;

Run runOf(int frame, const NetInput* inputs, bool replaying)
{
    Run run = {frame, inputs[0], inputs[1], replaying, {}};
    for (int p = 0; p < NET_MAX_PLAYERS; ++p)
        run.all[p] = inputs[p];
    return run;
}

void recordRun(int frame, const NetInput* inputs, bool replaying)
{
    runs.push_back(runOf(frame, inputs, replaying));
}

void recordConfirm(int frame, const NetInput* inputs)
{
    confirmed.push_back(runOf(frame, inputs, false));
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

// A game of four seen from player 3: players 1, 2 and 4 are predicted apart, each wrong prediction replays from
// the earliest frame any of them corrects, and a frame is final only once all three are heard for it.
struct FourPlayers : ::testing::Test {
    static Rollback r;
    void SetUp() override
    {
        runs.clear();
        confirmed.clear();
        startRollback(r, 2, recordRun, recordConfirm, 4);
    }
};
Rollback FourPlayers::r;

TEST_F(FourPlayers, EachOtherPlayerIsPredictedAndCorrectedApart)
{
    for (int f = 0; f < 5; ++f) {
        ASSERT_TRUE(addLocalInput(r, INPUT_DOWN));
        ASSERT_TRUE(advanceRollback(r));
    }
    // Nothing heard: every other player is predicted as idle, and nothing is confirmed.
    for (const auto& ran : runs)
        EXPECT_EQ(ran.all[0] | ran.all[1] | ran.all[3], 0) << ran.frame;
    EXPECT_TRUE(confirmed.empty());
    // Player 2 is right on frames 0 to 4; player 4 pressed bomb on frame 3; player 1 is heard up to frame 1 only.
    NetInput idle[5] = {0, 0, 0, 0, 0};
    NetInput fourth[5] = {0, 0, 0, INPUT_BOMB, INPUT_BOMB};
    NetInput first[2] = {INPUT_RIGHT, INPUT_RIGHT};
    EXPECT_EQ(addPlayerInputs(r, 1, 0, idle, 5), 5);
    EXPECT_EQ(addPlayerInputs(r, 3, 0, fourth, 5), 5);
    EXPECT_EQ(addPlayerInputs(r, 0, 0, first, 2), 2);
    // This side's own inputs come from itself only.
    EXPECT_EQ(addPlayerInputs(r, 2, 0, idle, 5), 0);
    runs.clear();
    settleRollback(r);
    // One rollback, from frame 0 (player 1's first frame), replaying all five; after frame 1 player 1 is
    // predicted to hold right, player 4 to hold his bomb from frame 3.
    EXPECT_EQ(r.stats.rollbacks, 1);
    ASSERT_EQ(runs.size(), 5u);
    for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(runs[f].frame, f);
        EXPECT_TRUE(runs[f].replaying);
        EXPECT_EQ(runs[f].all[0], INPUT_RIGHT) << f;
        EXPECT_EQ(runs[f].all[2], INPUT_DOWN) << f;
        EXPECT_EQ(runs[f].all[3], fourth[f]) << f;
    }
    // Final only where all three were heard: frames 0 and 1.
    ASSERT_EQ(confirmed.size(), 2u);
    EXPECT_EQ(confirmed[1].all[0], INPUT_RIGHT);
    EXPECT_EQ(confirmed[1].all[3], 0);
    // Player 1's frames 2 to 4 as predicted: no replay, everything final.
    NetInput rest[3] = {INPUT_RIGHT, INPUT_RIGHT, INPUT_RIGHT};
    runs.clear();
    EXPECT_EQ(addPlayerInputs(r, 0, 2, rest, 3), 3);
    settleRollback(r);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(r.stats.rollbacks, 1);
    EXPECT_EQ(confirmed.size(), 5u);
}

TEST_F(FourPlayers, TheWindowWaitsForTheSlowestPlayer)
{
    NetInput none[ROLLBACK_WINDOW + 4] = {};
    // Players 1 and 2 are far ahead; player 4 is heard for nothing yet.
    addPlayerInputs(r, 0, 0, none, ROLLBACK_WINDOW + 4);
    addPlayerInputs(r, 1, 0, none, ROLLBACK_WINDOW + 4);
    EXPECT_EQ(othersKnown(r), 0);
    for (int f = 0; f < ROLLBACK_WINDOW; ++f) {
        ASSERT_TRUE(addLocalInput(r, 0));
        ASSERT_TRUE(advanceRollback(r)) << f;
    }
    ASSERT_TRUE(addLocalInput(r, 0));
    EXPECT_FALSE(advanceRollback(r));
    EXPECT_EQ(r.confirmed, 0);
    addPlayerInputs(r, 3, 0, none, 1);
    EXPECT_EQ(othersKnown(r), 1);
    EXPECT_TRUE(advanceRollback(r));
    EXPECT_EQ(r.confirmed, 1);
}

}  // namespace
