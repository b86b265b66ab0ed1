// Enemies by cell for the flame pass: a grid rebuilt at the start of each pass, kept in step as enemies die or spawn.
#include "sim/enemy_cells.h"

#include <algorithm>

#include "world/cells.h"
#include "world/world.h"

// Every vector keeps its capacity from pass to pass, so a steady game allocates nothing here.
static std::vector<std::list<Enemy*>::iterator> filed;  // by number
static std::vector<char> alive;                          // by number
static size_t living;                                    // filed and alive: the list's length while in step
static int originX, originZ, width, depth;
static std::vector<int> start;    // per cell its first slot in items, one more at the end
static std::vector<int> items;    // numbers cell by cell
static std::vector<int> cursor;
static std::vector<int> cellOf;   // by number, -1 off the grid
static std::vector<int> outside;  // numbers off the grid, and every spawned one
static std::vector<int> near;

void fileEnemies()
{
    if (wallCells.stale || wallCells.indexed != walls.size())
        rebuildCells(wallCells);
    originX = wallCells.originX;
    originZ = wallCells.originZ;
    width = wallCells.width;
    depth = wallCells.depth;
    size_t cells = (size_t)width * depth;
    filed.clear();
    alive.clear();
    outside.clear();
    start.assign(cells + 1, 0);
    for (auto it = enemies.begin(); it != enemies.end(); ++it) {
        filed.push_back(it);
        alive.push_back(1);
    }
    living = filed.size();
    near.reserve(filed.size());
    cellOf.resize(filed.size());
    for (size_t n = 0; n < filed.size(); ++n) {
        const Enemy* enemy = *filed[n];
        long cell = cellAt(enemy->x, enemy->z, originX, originZ, width, depth);
        cellOf[n] = (int)cell;
        if (cell < 0)
            outside.push_back((int)n);
        else
            ++start[cell + 1];
    }
    for (size_t c = 0; c < cells; ++c)
        start[c + 1] += start[c];
    cursor.assign(start.begin(), start.end() - 1);
    items.resize(start[cells]);
    for (size_t n = 0; n < filed.size(); ++n)
        if (cellOf[n] >= 0)
            items[cursor[cellOf[n]]++] = (int)n;
}

void fileSpawnedEnemies()
{
    auto it = enemies.end();
    for (size_t fresh = enemies.size() - living; fresh > 0; --fresh)
        --it;
    for (; it != enemies.end(); ++it) {
        outside.push_back((int)filed.size());
        filed.push_back(it);
        alive.push_back(1);
        ++living;
    }
    near.reserve(filed.size());
}

const std::vector<int>& enemiesNear(double x, double z, double reach)
{
    near.clear();
    int x0, x1, z0, z1;
    if (cellSpan(x, reach, originX, width, x0, x1) && cellSpan(z, reach, originZ, depth, z0, z1)) {
        for (int row = z0; row <= z1; ++row) {
            const int* cells = &start[(size_t)row * width];
            for (int i = cells[x0], end = cells[x1 + 1]; i < end; ++i)
                if (alive[items[i]])
                    near.push_back(items[i]);
        }
    }
    for (int n : outside)
        if (alive[n])
            near.push_back(n);
    // Numbers follow the list, so this is the order in which a walk of the list would meet them.
    std::sort(near.begin(), near.end());
    return near;
}

std::list<Enemy*>::iterator filedEnemy(int number)
{
    return filed[number];
}

void unfileEnemy(int number)
{
    alive[number] = 0;
    --living;
}
