// Map loading: cell positions, the console echo, comments, odd bytes and unreadable paths.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/world_fixture.h"
#include "world/map.h"
#include "world/world.h"

namespace {

// Only the two coordinates of a wall, so that expectations can be written as brace pairs.
struct Cell {
    double x, z;
};

// Kept in list order, because the echo test compares walls one by one against the expected places.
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
    // Reset before every case, so walls from an earlier map never add to the count.
    void SetUp() override { resetWorld(); }
};

}  // namespace

TEST_P(MapEcho, PlacesWallsAndEchoesWhatItUnderstood)
{
    const EchoCase& c = GetParam();
    ConsoleCapture console;
    loadMapText(c.text.c_str());
    // The whole console must match: the clearing line, a blank line, the load line, then the echo
    // and a closing line feed.
    EXPECT_EQ(console.text(), "Clearing Level\n\nLoading Level map!\n" + c.echo + "\n");
    std::vector<Cell> got = wallCells();
    ASSERT_EQ(got.size(), c.walls.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].x, c.walls[i].x) << "wall " << i;
        EXPECT_EQ(got[i].z, c.walls[i].z) << "wall " << i;
    }
}

// Each character takes one column, and a wall sits at column plus 0.5. For "W#comment text\nW\n"
// the comment takes column 1 and its line feed ends no row, so the second W lands at 2.5 on row 0.
// Carriage returns take a column but are not echoed. The three binary bytes fill columns 1 to 3,
// putting the second W at 4.5. A block comment that never closes ends the load, so only its first
// W is placed.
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
    // B makes a block at 0.5,1.5, P puts player 1's start and spawn at 1.5,1.5, and the digit 1
    // hides a kind-1 power-up under a second block at 2.5.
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
    // Digits give kinds 0 to 9, + gives kind 10 and - gives kind 11, each under a block. X is a
    // block with the exit at 12.5, making 13 blocks; the space is empty and E is an enemy at 14.5.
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
    // A marker value: in a one-player game p is echoed but moves nobody.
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
    // Loading "W" after "PX" leaves the start and the exit where the first map put them.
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
    // loadMap returns 1 on success and 0 otherwise. A missing file prints only the clearing line,
    // while a directory or a FIFO gets the not-a-file line.
    EXPECT_EQ(loadMap("./maps/01.map"), 1);
    EXPECT_EQ(loadMap("./maps/nothing.map"), 0);
    EXPECT_EQ(loadMap("./maps"), 0) << "a directory is not a map";
    // A FIFO nobody writes would hold the game for ever: it is no file, and the answer comes at once.
    ASSERT_EQ(mkfifo("./maps/02.map", 0600), 0);
    EXPECT_EQ(loadMap("./maps/02.map"), 0) << "a FIFO is not a map";
    EXPECT_EQ(console.text(), "Clearing Level\n\nLoading Level map!\nW\n\nClearing Level\nClearing Level\n"
                              "./maps cannot be read: it is not a file\nClearing Level\n"
                              "./maps/02.map cannot be read: it is not a file\n");
    EXPECT_TRUE(walls.empty()) << "a failed load leaves an empty world";
}

// Rows times the longest row, by the loader's rules: a comment is one column, its line feed ends no row.
TEST(MapSize, IsMeasuredAsTheLoaderPlacesCells)
{
    // In "WW#a long comment\nWW\nW\n" the two walls and the comment make three columns, and the
    // comment's line feed ends no row, so the next WW brings the row to 5 columns; W makes the
    // second row, giving 5 x 2.
    const struct {
        const char* text;
        long columns, rows;
    } cases[] = {
        {"", 0, 0},
        {"\n\n", 0, 2},
        {"WWW\nW\n", 3, 2},
        {"W W", 3, 1},
        {"WW#a long comment\nWW\nW\n", 5, 2},
        {"W<a\nb\nc>W\n", 3, 1},
        {"W#never ends", 2, 1},
    };
    for (const auto& c : cases) {
        // The buffer is only read, so casting away const for fmemopen is harmless here.
        FILE* file = fmemopen((void*)c.text, strlen(c.text), "r");
        ASSERT_NE(file, nullptr);
        MapSize size = measureMap(file);
        fclose(file);
        EXPECT_EQ(size.columns, c.columns) << c.text;
        EXPECT_EQ(size.rows, c.rows) << c.text;
    }
}

// A map past the limit is refused in one line that names its size and the limit, before anything of it is
// made; one at the limit, square or a single line, loads.
TEST_F(MapLoad, AMapBeyondTheCellLimitIsRefusedInOneLine)
{
    MapFolder folder;
    std::string square;
    // 1000 rows of 1000 cells sit exactly at the limit of 1,000,000; 1001 columns make 1,001,000
    // and are refused.
    for (int row = 0; row < 1000; ++row)
        square += std::string(1000, 'B') + "\n";
    std::string wider;
    for (int row = 0; row < 1000; ++row)
        wider += std::string(1001, 'B') + "\n";
    folder.write(1, square);
    folder.write(2, wider);
    // P, MAP_CELL_LIMIT - 2 spaces and W give one row of exactly MAP_CELL_LIMIT columns, so the
    // lone wall sits at MAP_CELL_LIMIT - 0.5.
    folder.write(3, "P" + std::string(MAP_CELL_LIMIT - 2, ' ') + "W\n");
    // The first row already holds MAP_CELL_LIMIT + 1 columns, one past the limit.
    folder.write(4, "P" + std::string(MAP_CELL_LIMIT, ' ') + "\nW\n");
    {
        ConsoleCapture console;
        EXPECT_EQ(loadMap("./maps/02.map"), 0);
        EXPECT_EQ(console.text(), "Clearing Level\n./maps/02.map is too big to play: 1001 x 1000 cells, more than "
                                  "the 1000000 a map may have\n");
    }
    EXPECT_TRUE(blocks.empty());
    {
        ConsoleCapture console;
        EXPECT_EQ(loadMap("./maps/04.map"), 0);
        // A row longer than the limit ends the measuring at once: the rest of the file is not read.
        EXPECT_NE(console.text().find("1000001 x 1 cells or more"), std::string::npos) << console.text();
    }
    {
        ConsoleCapture console;
        EXPECT_EQ(loadMap("./maps/01.map"), 1);
    }
    EXPECT_EQ(blocks.size(), 1000000u);
    {
        ConsoleCapture console;
        EXPECT_EQ(loadMap("./maps/03.map"), 1);
    }
    EXPECT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls.back()->x, MAP_CELL_LIMIT - 0.5);
}

// A valid first row and then three gigabytes of nothing (a sparse file) are refused as soon as the measure
// passes the limit, without reading the rest.
TEST_F(MapLoad, AHugeFileIsRefusedOncePastTheLimit)
{
    MapFolder folder;
    folder.write(5, "WWWW\n");
    // Grows the file to 3 GiB of zero bytes after the first row. Those bytes count as columns of a
    // second row, which passes the limit at 1,000,001 and is reported as 1000001 x 2 or more.
    ASSERT_EQ(truncate("./maps/05.map", 3LL << 30), 0);
    ConsoleCapture console;
    EXPECT_EQ(loadMap("./maps/05.map"), 0);
    EXPECT_EQ(console.text(), "Clearing Level\n./maps/05.map is too big to play: 1000001 x 2 cells or more, more "
                              "than the 1000000 a map may have\n");
}

TEST_F(MapLoad, HugeLineLoadsEveryCell)
{
    // One row of 100,000 walls, well under the cell limit; the last sits at 99999.5.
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
    // Numbers take at least two digits, and the sign comes before the padding: -1 gives -01, while
    // 100 keeps all three digits.
    const std::pair<int, const char*> cases[] = {
        {1, "./maps/01.map"}, {12, "./maps/12.map"}, {100, "./maps/100.map"}, {0, "./maps/00.map"}, {-1, "./maps/-01.map"}};
    for (const auto& c : cases) {
        char buffer[64];
        mapPath(buffer, sizeof buffer, c.first);
        EXPECT_STREQ(buffer, c.second);
    }
}
