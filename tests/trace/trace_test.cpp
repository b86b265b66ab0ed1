// The cell index changes nothing: scripted games traced frame by frame (every record, the generator, every sound
// call, the console) come out the same with the index and with every query walking its whole list.
#include <gtest/gtest.h>

#include "trace.h"
#include "world/cells.h"

namespace {

struct Case {
    int game;
    long frames;
    int mazeSize;
};

TraceResult traced(const Case& c, bool index)
{
    useCellIndex = index;
    TraceResult r = runTraceGame(c.game, c.frames, KABUMI_MAPS_DIR, c.mazeSize);
    useCellIndex = true;
    return r;
}

void PrintTo(const Case& c, std::ostream* out)
{
    *out << traceGameName(c.game) << ", " << c.frames << " frames";
}

class Trace : public ::testing::TestWithParam<Case> {};

TEST_P(Trace, SameWithAndWithoutTheCellIndex)
{
    const Case& c = GetParam();
    TraceResult indexed = traced(c, true);
    TraceResult reference = traced(c, false);
    EXPECT_EQ(indexed.trace, reference.trace);
    EXPECT_EQ(indexed.console, reference.console);
    EXPECT_EQ(indexed.soundCalls, reference.soundCalls);
    EXPECT_EQ(indexed.frames, c.frames);
    // The games must reach what the index touches, or the equality says little.
    EXPECT_GT(indexed.runningFrames, c.frames * 9 / 10);
    EXPECT_GE(indexed.mapLoads, 2) << "levels are left and loaded again";
    EXPECT_GT(indexed.peakFlames, 0u);
    if (c.game == TRACE_CROWDED) {
        EXPECT_GT(indexed.kills, 50);
        EXPECT_GT(indexed.exitHits, 0) << "enemies spawned in the middle of a flame pass";
        EXPECT_GT(indexed.peakEnemies, 150u);
    }
}

std::string gameName(const ::testing::TestParamInfo<Case>& info)
{
    static const char* names[TRACE_GAME_COUNT] = {"OnePlayer", "TwoPlayers", "CrowdedMaze"};
    return names[info.param.game];
}

INSTANTIATE_TEST_SUITE_P(Games, Trace,
                         ::testing::Values(Case{TRACE_ONE_PLAYER, 4000, 64}, Case{TRACE_TWO_PLAYERS, 4000, 64},
                                           Case{TRACE_CROWDED, 1500, 32}),
                         gameName);

TEST(TraceScript, DifferentGamesGiveDifferentTraces)
{
    TraceResult one = runTraceGame(TRACE_ONE_PLAYER, 200, KABUMI_MAPS_DIR);
    TraceResult two = runTraceGame(TRACE_TWO_PLAYERS, 200, KABUMI_MAPS_DIR);
    TraceResult again = runTraceGame(TRACE_ONE_PLAYER, 200, KABUMI_MAPS_DIR);
    EXPECT_NE(one.trace, two.trace);
    EXPECT_EQ(one.trace, again.trace) << "a game replays exactly";
    EXPECT_EQ(one.console, again.console);
}

}  // namespace
