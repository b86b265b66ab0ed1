// Every map we ship parses, has its start cells, exit and enemies, and can be walked through once blocks are gone.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <set>
#include <string>
#include <utility>

#include "support/world_fixture.h"
#include "world/map.h"
#include "world/world.h"

namespace {

std::string shippedMap(int number)
{
    char name[256];
    snprintf(name, sizeof name, "%s/%.2d.map", KABUMI_MAP_DIR, number);
    return name;
}

bool exists(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "r");
    if (file)
        fclose(file);
    return file != nullptr;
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
    while (exists(shippedMap(last + 1)))
        ++last;
    EXPECT_GE(last, 10);
    EXPECT_FALSE(exists(shippedMap(0)));
}

TEST(ShippedMaps, EachIsAPlayableMaze)
{
    std::set<int> kindsSeen;
    for (int number = 1; exists(shippedMap(number)); ++number) {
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
        std::set<std::pair<int, int>> wallCells, open;
        for (const Wall* wall : walls)
            wallCells.insert({(int)wall->x, (int)wall->z});
        auto addOpen = [&](double x, double z) { open.insert({(int)x, (int)z}); };
        for (const Block* block : blocks)
            addOpen(block->x, block->z);
        for (const Enemy* enemy : enemies)
            addOpen(enemy->x, enemy->z);
        addOpen(player2.x, player2.z);
        addOpen(levelExit.x, levelExit.z);

        std::set<std::pair<int, int>> reached;
        std::deque<std::pair<int, int>> queue{{(int)player1.x, (int)player1.z}};
        int width = 0, height = 0;
        for (const auto& cell : wallCells) {
            width = std::max(width, cell.first + 1);
            height = std::max(height, cell.second + 1);
        }
        while (!queue.empty()) {
            auto cell = queue.front();
            queue.pop_front();
            if (cell.first < 0 || cell.second < 0 || cell.first >= width || cell.second >= height)
                continue;
            if (wallCells.count(cell) || !reached.insert(cell).second)
                continue;
            queue.push_back({cell.first + 1, cell.second});
            queue.push_back({cell.first - 1, cell.second});
            queue.push_back({cell.first, cell.second + 1});
            queue.push_back({cell.first, cell.second - 1});
        }
        for (const auto& cell : open)
            EXPECT_TRUE(reached.count(cell)) << "cell " << cell.first << "," << cell.second << " cannot be reached";
        // The maze is closed: the flood never touched the bounding box's edge outside the walls.
        for (const auto& cell : reached) {
            EXPECT_GT(cell.first, 0);
            EXPECT_GT(cell.second, 0);
            EXPECT_LT(cell.first, width - 1);
            EXPECT_LT(cell.second, height - 1);
        }
    }
    EXPECT_EQ(kindsSeen.size(), 12u) << "every kind of power-up appears somewhere";
}
