// Every arena we ship parses in battle, has its four starts, a safe first bomb and a cell to wait in for each,
// starts that see the same arena (mirrored both ways), and no cell that stays shut once the blocks are gone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <utility>

#include "support/world_fixture.h"
#include "world/battle.h"
#include "world/map.h"
#include "world/world.h"

namespace {

std::string shippedArena(int number)
{
    char name[256];
    snprintf(name, sizeof name, "%s/%.2d.map", KABUMI_ARENA_DIR, number);
    return name;
}

bool exists(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "r");
    if (file)
        fclose(file);
    return file != nullptr;
}

typedef std::pair<int, int> Cell;

Cell cellOf(double x, double z)
{
    return {(int)x, (int)z};
}

std::set<Cell> flood(Cell start, const std::set<Cell>& obstacles, int width, int height)
{
    std::set<Cell> reached;
    std::deque<Cell> queue{start};
    while (!queue.empty()) {
        Cell cell = queue.front();
        queue.pop_front();
        if (cell.first < 0 || cell.second < 0 || cell.first >= width || cell.second >= height)
            continue;
        if (obstacles.count(cell) || !reached.insert(cell).second)
            continue;
        queue.push_back({cell.first + 1, cell.second});
        queue.push_back({cell.first - 1, cell.second});
        queue.push_back({cell.first, cell.second + 1});
        queue.push_back({cell.first, cell.second - 1});
    }
    return reached;
}

bool inReach(Cell bomb, Cell cell)
{
    int dx = std::abs(cell.first - bomb.first), dz = std::abs(cell.second - bomb.second);
    return (dx == 0 && dz <= 1) || (dz == 0 && dx <= 1);
}

bool touches(Cell cell, const std::set<Cell>& blockCells)
{
    return blockCells.count({cell.first + 1, cell.second}) || blockCells.count({cell.first - 1, cell.second}) ||
           blockCells.count({cell.first, cell.second + 1}) || blockCells.count({cell.first, cell.second - 1});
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
    while (exists(shippedArena(last + 1)))
        ++last;
    EXPECT_GE(last, 8);
    EXPECT_FALSE(exists(shippedArena(0)));
}

TEST(ShippedArenas, EachHasFourFairStartsWithASafeFirstBombAndNoShutCell)
{
    for (int number = 1; exists(shippedArena(number)); ++number) {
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

        std::set<Cell> wallCells, blockCells;
        for (const Wall* wall : walls)
            wallCells.insert(cellOf(wall->x, wall->z));
        for (const Block* block : blocks)
            blockCells.insert(cellOf(block->x, block->z));
        // The box of the walls: our arenas open with a comment line, so the maze starts on row 1.
        int left = 1 << 20, top = 1 << 20, width = 0, height = 0;
        for (const auto& cell : wallCells) {
            left = std::min(left, cell.first);
            top = std::min(top, cell.second);
            width = std::max(width, cell.first + 1);
            height = std::max(height, cell.second + 1);
        }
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
        std::set<Cell> solid = wallCells;
        solid.insert(blockCells.begin(), blockCells.end());
        for (const Cell& start : starts) {
            std::set<Cell> pocket = flood(start, solid, width, height);
            bool safe = false;
            for (const Cell& bomb : pocket)
                for (const Cell& hide : pocket)
                    safe |= touches(bomb, blockCells) && !inReach(bomb, hide);
            EXPECT_TRUE(safe) << "the start " << start.first << "," << start.second << " has no safe first bomb";
            // No start can walk to another while the blocks stand.
            for (const Cell& other : starts) {
                if (other != start) {
                    EXPECT_FALSE(pocket.count(other)) << "two starts share a pocket";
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
