// Every arena we ship parses in battle, has its four starts, a safe first bomb and a cell to wait in for each,
// starts that see the same arena (mirrored both ways), and no cell that stays shut once the blocks are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "maze_cells.h"
#include "support/world_fixture.h"
#include "world/battle.h"
#include "world/map.h"
#include "world/world.h"

namespace {

std::string shippedArena(int number)
{
    return numberedMap(KABUMI_ARENA_DIR, number);
}

// What stands on each cell: W wall, B block (hiding a power-up or not), ' ' open floor.
char cellKind(const std::set<Cell>& walls, const std::set<Cell>& blocks, Cell cell)
{
    return walls.count(cell) ? 'W' : blocks.count(cell) ? 'B' : ' ';
}

}  // namespace

TEST(ShippedArenas, AtLeastEightNumberedWithoutGaps)
{
    int last = 0;
    while (fileExists(shippedArena(last + 1)))
        ++last;
    EXPECT_GE(last, 8);
    EXPECT_FALSE(fileExists(shippedArena(0)));
}

TEST(ShippedArenas, EachHasFourFairStartsWithASafeFirstBombAndNoShutCell)
{
    for (int number = 1; fileExists(shippedArena(number)); ++number) {
        SCOPED_TRACE(shippedArena(number));
        resetWorld();
        battleMode = true;
        std::string echo;
        {
            ConsoleCapture console;
            ASSERT_EQ(loadMap(shippedArena(number).c_str()), 1);
            echo = console.text();
        }
        battleMode = false;
        echo = echo.substr(echo.find("map!\n") + 5);
        for (char start : {'P', 'p', 'Q', 'q'})
            EXPECT_EQ(std::count(echo.begin(), echo.end(), start), 1) << "start " << start;
        EXPECT_EQ(std::count(echo.begin(), echo.end(), 'X'), 0) << "battle has no exit";
        EXPECT_EQ(std::count(echo.begin(), echo.end(), 'E'), 0) << "battle has no enemies";
        EXPECT_TRUE(enemies.empty());

        // The box of the walls: our arenas open with a comment line, so the maze starts on row 1.
        MazeCells maze = mazeCells();
        const std::set<Cell>&wallCells = maze.walls, &blockCells = maze.blocks;
        const int left = maze.left, top = maze.top, width = maze.width, height = maze.height;
        const Cell starts[SEAT_COUNT] = {cellOf(player1.x, player1.z), cellOf(player2.x, player2.z),
                                         cellOf(player3.x, player3.z), cellOf(player4.x, player4.z)};

        // Every cell but the walls can be reached from every start once the blocks are gone, inside the walls.
        for (const Cell& start : starts) {
            std::set<Cell> reached = flood(start, wallCells, width, height);
            EXPECT_EQ((int)reached.size() + (int)wallCells.size(), (width - left) * (height - top))
                << "from " << start.first << "," << start.second << " some cells stay shut";
            for (const Cell& cell : reached) {
                EXPECT_GT(cell.first, left);
                EXPECT_GT(cell.second, top);
                EXPECT_LT(cell.first, width - 1);
                EXPECT_LT(cell.second, height - 1);
            }
        }

        // A safe first bomb: a cell of the start's pocket beside a block, and another out of its reach.
        for (const Cell& start : starts) {
            std::set<Cell> walkable = pocket(start, maze);
            EXPECT_TRUE(safeFirstBomb(walkable, blockCells))
                << "the start " << start.first << "," << start.second << " has no safe first bomb";
            // No start can walk to another while the blocks stand.
            for (const Cell& other : starts) {
                if (other != start) {
                    EXPECT_FALSE(walkable.count(other)) << "two starts share a pocket";
                }
            }
        }

        // Fair: the arena mirrored left-right and top-bottom is itself (walls, blocks and the hidden kinds),
        // and the mirrors take each start to another, so every start sees the same distances to the centre
        // and to the nearest blocks.
        std::set<std::pair<Cell, int>> hidden;
        for (const PowerUp* powerUp : powerUps)
            hidden.insert({cellOf(powerUp->x, powerUp->z), powerUp->kind});
        for (int column = left; column < width; ++column) {
            for (int row = top; row < height; ++row) {
                Cell cell{column, row}, across{left + width - 1 - column, row}, down{column, top + height - 1 - row};
                char kind = cellKind(wallCells, blockCells, cell);
                EXPECT_EQ(kind, cellKind(wallCells, blockCells, across)) << column << "," << row;
                EXPECT_EQ(kind, cellKind(wallCells, blockCells, down)) << column << "," << row;
            }
        }
        for (const auto& entry : hidden) {
            Cell across{left + width - 1 - entry.first.first, entry.first.second};
            Cell down{entry.first.first, top + height - 1 - entry.first.second};
            EXPECT_TRUE(hidden.count({across, entry.second}) && hidden.count({down, entry.second}))
                << "power-up " << entry.second << " at " << entry.first.first << "," << entry.first.second;
        }
        std::set<Cell> startSet(std::begin(starts), std::end(starts));
        for (const Cell& start : starts) {
            EXPECT_TRUE(startSet.count({left + width - 1 - start.first, start.second}));
            EXPECT_TRUE(startSet.count({start.first, top + height - 1 - start.second}));
        }
    }
}

TEST(ShippedArenas, StartCharactersOfPlayersThreeAndFourAreEmptyCellsOutsideBattle)
{
    resetWorld();
    battleMode = false;
    ConsoleCapture console;
    loadMapText("WWWWW\nWQ qW\nWWWWW\n");
    std::string echo = console.text();
    EXPECT_EQ(echo.find('Q'), std::string::npos);
    EXPECT_EQ(echo.find('q'), std::string::npos);
    EXPECT_EQ(player3.x, 0.0);
    EXPECT_EQ(player4.x, 0.0);
}
