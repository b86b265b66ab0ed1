// Enemies by cell: the flame pass meets the enemies near a flame in list order, dead ones gone, spawned ones too.
#include <gtest/gtest.h>

#include <vector>

#include "sim/enemy_cells.h"
#include "support/world_fixture.h"
#include "world/world.h"

namespace {

std::vector<Enemy*> near(double x, double z, double reach)
{
    std::vector<Enemy*> found;
    for (int number : enemiesNear(x, z, reach))
        found.push_back(*filedEnemy(number));
    return found;
}

TEST(EnemyCells, NearEnemiesComeInListOrderAndFollowDeathsAndSpawns)
{
    resetWorld();
    for (int c = 0; c < 10; ++c) {
        addWall(c + 0.5, 0.5);
        addWall(c + 0.5, 9.5);
    }
    addEnemy(5.5, 5.5);      // a
    addEnemy(4.5, 5.5);      // b, a cell to the left
    addEnemy(5.9, 5.1);      // c, in a's cell
    addEnemy(8.5, 2.5);      // d, far from the rest
    addEnemy(-1000, -1000);  // e, off the grid
    std::vector<Enemy*> e(enemies.begin(), enemies.end());
    fileEnemies();

    EXPECT_EQ(near(5.0, 5.5, 1.0), (std::vector<Enemy*>{e[0], e[1], e[2], e[4]}))
        << "list order across cells; the enemy off the grid is always a candidate";
    EXPECT_EQ(near(8.5, 2.5, 0.5), (std::vector<Enemy*>{e[3], e[4]}));

    unfileEnemy(1);  // b burnt out: the pass takes it off the list after this
    delete e[1];
    enemies.erase(std::next(enemies.begin()));
    EXPECT_EQ(near(5.0, 5.5, 1.0), (std::vector<Enemy*>{e[0], e[2], e[4]}));

    addEnemy(5.5, 5.5);  // an exit hit in the middle of the pass
    addEnemy(5.5, 5.5);
    fileSpawnedEnemies();
    std::vector<Enemy*> all = near(5.0, 5.5, 1.0);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[3], *std::prev(enemies.end(), 2));
    EXPECT_EQ(all[4], enemies.back()) << "spawned enemies come after every earlier one";
}

TEST(EnemyCells, WithoutWallsEveryEnemyIsACandidate)
{
    resetWorld();
    addEnemy(1.5, 1.5);
    addEnemy(30.5, 1.5);
    fileEnemies();
    EXPECT_EQ(near(1.5, 1.5, 0.5).size(), 2u);
}

}  // namespace
