// Map loading: cell positions, the console echo, comments, odd bytes and unreadable paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/world_fixture.h"
#include "world/map.h"
#include "world/world.h"

namespace {

struct Cell {
    double x, z;
};

std::vector<Cell> wallCells()
{
    std::vector<Cell> cells;
    for (const Wall* wall : walls)
        cells.push_back({wall->x, wall->z});
    return cells;
}

struct EchoCase {
    const char* name;
    std::string text;
    std::string echo;  // between "\nLoading Level map!\n" and the closing "\n"
    std::vector<Cell> walls;
};

// Keeps test names short and stable: the name alone stands for the case.
void PrintTo(const EchoCase& c, std::ostream* os)
{
    *os << c.name;
}

class MapEcho : public ::testing::TestWithParam<EchoCase> {
protected:
    void SetUp() override { resetWorld(); }
};

}  // namespace

TEST_P(MapEcho, PlacesWallsAndEchoesWhatItUnderstood)
{
    const EchoCase& c = GetParam();
    ConsoleCapture console;
    loadMapText(c.text.c_str());
    EXPECT_EQ(console.text(), "Clearing Level\n\nLoading Level map!\n" + c.echo + "\n");
    std::vector<Cell> got = wallCells();
    ASSERT_EQ(got.size(), c.walls.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].x, c.walls[i].x) << "wall " << i;
        EXPECT_EQ(got[i].z, c.walls[i].z) << "wall " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, MapEcho,
    ::testing::Values(
        EchoCase{"Empty", "", "", {}},
        EchoCase{"LineComment", "W#comment text\nW\n", "WW\n", {{0.5, 0.5}, {2.5, 0.5}}},
        EchoCase{"BlockCommentAcrossLines", "W<one\ntwo>W\n", "WW\n", {{0.5, 0.5}, {2.5, 0.5}}},
        EchoCase{"CarriageReturnsTakeAColumnUnechoed", "W\r\nW\rW\r\n", "W\nWW\n", {{0.5, 0.5}, {0.5, 1.5}, {2.5, 1.5}}},
        EchoCase{"UnknownCharactersAreEmptyCells", "W?zW\n", "WW\n", {{0.5, 0.5}, {3.5, 0.5}}},
        EchoCase{"EndsInsideLineComment", "W#no line feed", "W", {{0.5, 0.5}}},
        EchoCase{"EndsInsideBlockComment", "W<never closed\nW\n", "W", {{0.5, 0.5}}},
        EchoCase{"NoFinalLineFeed", "W W", "W W", {{0.5, 0.5}, {2.5, 0.5}}},
        EchoCase{"BinaryBytes", std::string("W\x01\xff\x80W\n", 6), "WW\n", {{0.5, 0.5}, {4.5, 0.5}}}),
    [](const ::testing::TestParamInfo<EchoCase>& info) { return std::string(info.param.name); });

class MapLoad : public ::testing::Test {
protected:
    void SetUp() override { resetWorld(); }
};

TEST_F(MapLoad, SmallFixturePlacesEveryKindOfCell)
{
    ConsoleCapture console;
    loadMapText("W W\nBP1\n");
    EXPECT_EQ(console.text(), "Clearing Level\n\nLoading Level map!\nW W\nBP1\n\n");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks.front()->x, 0.5);
    EXPECT_EQ(blocks.front()->z, 1.5);
    EXPECT_EQ(blocks.back()->x, 2.5);
    EXPECT_EQ(player1.x, 1.5);
    EXPECT_EQ(player1.z, 1.5);
    EXPECT_EQ(player1.spawnX, 1.5);
    EXPECT_EQ(player1.spawnZ, 1.5);
    ASSERT_EQ(powerUps.size(), 1u);
    EXPECT_EQ(powerUps.front()->kind, 1);
    EXPECT_EQ(powerUps.front()->x, 2.5);
    EXPECT_EQ(powerUps.front()->z, 1.5);
}

TEST_F(MapLoad, SignsAndDigitsHidePowerUpsAndTheExitUnderBlocks)
{
    loadMapText("0123456789+-X E\n");
    ASSERT_EQ(powerUps.size(), 12u);
    int kind = 0;
    for (const PowerUp* powerUp : powerUps) {
        EXPECT_EQ(powerUp->kind, kind);
        EXPECT_EQ(powerUp->x, kind + 0.5);
        ++kind;
    }
    EXPECT_EQ(blocks.size(), 13u);
    EXPECT_EQ(levelExit.x, 12.5);
    EXPECT_EQ(levelExit.z, 0.5);
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(enemies.front()->x, 14.5);
}

TEST_F(MapLoad, SecondPlayerStartsOnlyInTwoPlayerGames)
{
    player2.x = 7.0;
    ConsoleCapture console;
    loadMapText("p\n");
    EXPECT_EQ(console.text(), "Clearing Level\n\nLoading Level map!\np\n\n");
    EXPECT_EQ(player2.x, 7.0);
    twoPlayerMode = true;
    loadMapText(" p\n");
    EXPECT_EQ(player2.x, 1.5);
    EXPECT_EQ(player2.spawnX, 1.5);
}

TEST_F(MapLoad, MissingPiecesKeepTheirPreviousPlaces)
{
    loadMapText("PX\n");
    loadMapText("W\n");
    EXPECT_EQ(player1.spawnX, 0.5);
    EXPECT_EQ(levelExit.x, 1.5);
    loadMapText("PP\nX X\n");
    EXPECT_EQ(player1.x, 1.5) << "the last start cell wins";
    EXPECT_EQ(levelExit.x, 2.5);
    EXPECT_EQ(levelExit.z, 1.5);
    EXPECT_EQ(blocks.size(), 2u) << "every X still makes its block";
}

TEST_F(MapLoad, UnreadablePathsCountAsMissingMaps)
{
    MapFolder folder;
    folder.write(1, "W\n");
    ConsoleCapture console;
    EXPECT_EQ(loadMap("./maps/01.map"), 1);
    EXPECT_EQ(loadMap("./maps/nothing.map"), 0);
    EXPECT_EQ(loadMap("./maps"), 0) << "a directory is not a map";
    EXPECT_EQ(console.text(), "Clearing Level\n\nLoading Level map!\nW\n\nClearing Level\nClearing Level\n");
    EXPECT_TRUE(walls.empty()) << "a failed load leaves an empty world";
}

TEST_F(MapLoad, HugeLineLoadsEveryCell)
{
    std::string line(100000, 'W');
    line += "\n";
    {
        ConsoleCapture console;
        loadMapText(line.c_str());
    }
    EXPECT_EQ(walls.size(), 100000u);
    EXPECT_EQ(walls.back()->x, 99999.5);
}

TEST(MapPath, NumbersArePaddedToTwoDigits)
{
    const std::pair<int, const char*> cases[] = {
        {1, "./maps/01.map"}, {12, "./maps/12.map"}, {100, "./maps/100.map"}, {0, "./maps/00.map"}, {-1, "./maps/-01.map"}};
    for (const auto& c : cases) {
        char buffer[64];
        mapPath(buffer, sizeof buffer, c.first);
        EXPECT_STREQ(buffer, c.second);
    }
}
