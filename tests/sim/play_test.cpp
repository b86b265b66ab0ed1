// A short scripted game: bomb a block, collect what it hid, bomb the exit free and leave the map.
#include <gtest/gtest.h>

#include <string>

#include "input/keys.h"
#include "support/driver.h"
#include "support/sound_recorder.h"
#include "support/world_fixture.h"
#include "world/world.h"

namespace {

const char* MAP_ONE =
    "WWWWWWWW\n"
    "W  P1X W\n"
    "WWWWWWWW\n";

// Fifty frames a second: a flame step of 0.4 cells, short enough that the exit's block shields the exit.
const double DT = 0.02;

// Holds an arrow until player 1 stops (a wall, block or bomb is in the way); returns his x.
double walk(int key)
{
    holdSpecial(key);
    runFrame(DT);
    runUntil([] { return player1.velX == 0.0 && player1.velZ == 0.0; }, 500, DT);
    releaseSpecial(key);
    return player1.x;
}

void dropBomb()
{
    holdKey(13);
    runFrame(DT);
    releaseKey(13);
}

TEST(Play, BombABlockTakeItsPowerUpThenOpenTheExitAndLeave)
{
    MapFolder folder;
    folder.write(1, MAP_ONE);
    folder.write(2, "P\n");
    startPlay(MAP_ONE);

    dropBomb();
    EXPECT_NEAR(walk(KEY_LEFT), 1.5, 0.1);
    runFrames(200, DT);  // the fuse burns and the hit block sinks away
    EXPECT_TRUE(bombs.empty());
    ASSERT_EQ(blocks.size(), 1u) << "only the exit's block is left";
    EXPECT_EQ(player1.life, 1.0) << "the flame towards him died out a cell short";

    ConsoleCapture pickup;
    double stop = walk(KEY_RIGHT);
    EXPECT_EQ(pickup.text(), "bombLimit\n");
    EXPECT_NEAR(stop, 4.5, 0.1) << "stopped by the exit's block";
    EXPECT_TRUE(powerUps.empty());
    EXPECT_EQ(player1.bombLimit, 2);

    dropBomb();
    walk(KEY_LEFT);
    runFrames(200, DT);
    EXPECT_TRUE(blocks.empty());
    EXPECT_TRUE(levelExit.open);
    holdSpecial(KEY_RIGHT);
    ConsoleCapture leaving;
    runUntil([] { return currentMap == 2; }, 500, DT);
    std::string text = leaving.text();
    releaseSpecial(KEY_RIGHT);

    EXPECT_EQ(currentMap, 2) << worldSummary();
    EXPECT_EQ(screenState, 7);
    EXPECT_EQ(player1.bombLimit, 2) << "carried to the next map";
    EXPECT_NE(text.find("PRESS SPACEBAR TO CONTINUE\n"), std::string::npos);
    EXPECT_EQ(channelsPlayed("explo").size(), 2u);
    EXPECT_EQ(channelsPlayed("tada"), std::vector<int>{16});
    EXPECT_EQ(channelsPlayed("progress"), std::vector<int>{17});
}

}  // namespace
