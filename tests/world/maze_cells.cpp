// The cells of a loaded maze: numbered files, walls and blocks by cell, floods and a first bomb's safety.
#include "maze_cells.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "world/world.h"

std::string numberedMap(const char* folder, int number)
{
    char name[256];
    snprintf(name, sizeof name, "%s/%.2d.map", folder, number);
    return name;
}

bool fileExists(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "r");
    if (file)
        fclose(file);
    return file != nullptr;
}

Cell cellOf(double x, double z)
{
    return {(int)x, (int)z};
}

MazeCells mazeCells()
{
    MazeCells maze{{}, {}, 1 << 20, 1 << 20, 0, 0};
    for (const Wall* wall : walls)
        maze.walls.insert(cellOf(wall->x, wall->z));
    for (const Block* block : blocks)
        maze.blocks.insert(cellOf(block->x, block->z));
    for (const auto& cell : maze.walls) {
        maze.left = std::min(maze.left, cell.first);
        maze.top = std::min(maze.top, cell.second);
        maze.width = std::max(maze.width, cell.first + 1);
        maze.height = std::max(maze.height, cell.second + 1);
    }
    return maze;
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

std::set<Cell> pocket(Cell start, const MazeCells& maze)
{
    std::set<Cell> solid = maze.walls;
    solid.insert(maze.blocks.begin(), maze.blocks.end());
    return flood(start, solid, maze.width, maze.height);
}

bool inReach(Cell bomb, Cell cell)
{
    int dx = std::abs(cell.first - bomb.first), dz = std::abs(cell.second - bomb.second);
    return (dx == 0 && dz <= 1) || (dz == 0 && dx <= 1);
}

static bool touches(Cell cell, const std::set<Cell>& blocks)
{
    return blocks.count({cell.first + 1, cell.second}) || blocks.count({cell.first - 1, cell.second}) ||
           blocks.count({cell.first, cell.second + 1}) || blocks.count({cell.first, cell.second - 1});
}

bool safeFirstBomb(const std::set<Cell>& pocket, const std::set<Cell>& blocks)
{
    bool safe = false;
    for (const Cell& bomb : pocket)
        for (const Cell& hide : pocket)
            safe |= touches(bomb, blocks) && !inReach(bomb, hide);
    return safe;
}
