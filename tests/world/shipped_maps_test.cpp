// Every map we ship parses, has its start cells, exit and enemies, can be walked through once blocks are gone,
// is fair at the start, and is harder than the one before it.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "maze_cells.h"
#include "support/world_fixture.h"
#include "world/map.h"
#include "world/world.h"

namespace {

std::string shippedMap(int number)
{
    return numberedMap(KABUMI_MAP_DIR, number);
}

int count(const std::string& cells, char c)
{
    int n = 0;
    for (char cell : cells)
        n += cell == c;
    return n;
}

}  // namespace

TEST(ShippedMaps, AtLeastTenNumberedWithoutGaps)
{
    int last = 0;
    while (fileExists(shippedMap(last + 1)))
        ++last;
    EXPECT_GE(last, 10);
    EXPECT_FALSE(fileExists(shippedMap(0)));
}

struct Difficulty {
    int enemies;
    int area;
};

TEST(ShippedMaps, EachIsAPlayableMazeFairAtTheStartAndHarderThanTheOneBefore)
{
    std::set<int> kindsSeen;
    Difficulty before{0, 0};
    for (int number = 1; fileExists(shippedMap(number)); ++number) {
        SCOPED_TRACE(shippedMap(number));
        resetWorld();
        twoPlayerMode = true;
        std::string echo;
        {
            ConsoleCapture console;
            ASSERT_EQ(loadMap(shippedMap(number).c_str()), 1);
            echo = console.text();
            echo = echo.substr(echo.find("map!\n") + 5);
        }
        EXPECT_EQ(count(echo, 'P'), 1);
        EXPECT_EQ(count(echo, 'p'), 1);
        EXPECT_EQ(count(echo, 'X'), 1);
        EXPECT_GE(enemies.size(), 1u);
        for (const PowerUp* powerUp : powerUps)
            kindsSeen.insert(powerUp->kind);

        FILE* file = fopen(shippedMap(number).c_str(), "r");
        ASSERT_NE(file, nullptr);
        int first = fgetc(file);
        fclose(file);
        EXPECT_TRUE(first == '#' || first == '<') << "a map opens with a comment naming it";

        // Flood the grid from player 1's start; walls are the only lasting obstacles.
        MazeCells maze = mazeCells();
        const std::set<Cell>&wallCells = maze.walls, &blockCells = maze.blocks;
        std::set<Cell> open = blockCells;
        for (const Enemy* enemy : enemies)
            open.insert(cellOf(enemy->x, enemy->z));
        open.insert(cellOf(player2.x, player2.z));
        open.insert(cellOf(levelExit.x, levelExit.z));

        const int width = maze.width, height = maze.height;
        std::set<Cell> reached = flood(cellOf(player1.x, player1.z), wallCells, width, height);
        for (const auto& cell : open)
            EXPECT_TRUE(reached.count(cell)) << "cell " << cell.first << "," << cell.second << " cannot be reached";
        // The maze is closed: the flood never touched the bounding box's edge outside the walls.
        for (const auto& cell : reached) {
            EXPECT_GT(cell.first, 0);
            EXPECT_GT(cell.second, 0);
            EXPECT_LT(cell.first, width - 1);
            EXPECT_LT(cell.second, height - 1);
        }

        // Fair at the start: no enemy can walk to a start cell while the blocks stand (walls and blocks,
        // the hiding ones too, stop it; enemies walk in straight steps), and each player can bomb the first
        // block next to his pocket and wait in a cell of it that the flames do not reach.
        std::set<Cell> solid = wallCells;
        solid.insert(blockCells.begin(), blockCells.end());
        const Cell starts[2] = {cellOf(player1.x, player1.z), cellOf(player2.x, player2.z)};
        for (const Enemy* enemy : enemies) {
            std::set<Cell> path = flood(cellOf(enemy->x, enemy->z), solid, width, height);
            for (const Cell& start : starts)
                EXPECT_FALSE(path.count(start)) << "the enemy at " << (int)enemy->x << "," << (int)enemy->z
                                                << " walks to the start " << start.first << "," << start.second;
        }
        for (const Cell& start : starts) {
            EXPECT_TRUE(safeFirstBomb(pocket(start, maze), blockCells))
                << "the start " << start.first << "," << start.second
                << " has no cell out of reach of a bomb that clears a block";
        }

        // Harder than the map before: never fewer enemies nor a smaller maze, and more of one.
        Difficulty now{(int)enemies.size(), width * height};
        if (number > 1) {
            EXPECT_GE(now.enemies, before.enemies);
            EXPECT_GE(now.area, before.area);
            EXPECT_TRUE(now.enemies > before.enemies || now.area > before.area) << "no harder than the map before";
        }
        before = now;
    }
    EXPECT_EQ(kindsSeen.size(), 12u) << "every kind of power-up appears somewhere";
}
