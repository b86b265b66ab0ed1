// The cells of a loaded maze, for the tests of the maps and arenas we ship: their numbered files, the walls'
// and blocks' cells, floods over them, and a first bomb's safety.
#pragma once

#include <set>
#include <string>
#include <utility>

typedef std::pair<int, int> Cell;

// FOLDER/NN.map for a number.
std::string numberedMap(const char* folder, int number);
bool fileExists(const std::string& path);

Cell cellOf(double x, double z);

// The loaded world's walls and blocks by cell, and the box of the walls: its top-left cell, and one past its
// right and bottom cells.
struct MazeCells {
    std::set<Cell> walls, blocks;
    int left, top, width, height;
};
MazeCells mazeCells();

// The cells reachable from start by straight steps, never entering an obstacle nor leaving the box.
std::set<Cell> flood(Cell start, const std::set<Cell>& obstacles, int width, int height);
// The cells a player can walk to from start while the walls and blocks stand.
std::set<Cell> pocket(Cell start, const MazeCells& maze);
// A bomb's flames reach a whole cell along its row and column, never the cells diagonal to it.
bool inReach(Cell bomb, Cell cell);
// Whether a cell of the pocket lies beside a block to bomb, with another cell of it out of that bomb's reach.
bool safeFirstBomb(const std::set<Cell>& pocket, const std::set<Cell>& blocks);
