// The computer's picture of the maze: what stands in each cell and when flames may touch it.
#pragma once

#include <cmath>
#include <vector>

enum {
    CELL_WALL = 1,
    CELL_BLOCK = 2,
    CELL_BOMB = 4,
    CELL_POWER_UP = 8,  // a power-up a player can see: its block is gone
    CELL_ENEMY = 16,
    CELL_NEAR_ENEMY = 32,  // an enemy may touch a player here at once
};
// What stops an enemy (and the computer, unless it walks through blocks).
const unsigned char CELL_SOLID = CELL_WALL | CELL_BLOCK | CELL_BOMB;

// The four ways to a neighbouring cell: +x, -x, +z, -z.
const int STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// A time window in seconds from now in which a flame or an enemy may reach the cell.
struct Danger {
    float from, to;
};

struct Grid {
    int width = 0, height = 0;
    std::vector<unsigned char> flags;
    // One window per cell: the earliest start and latest end of everything that reaches it.
    std::vector<Danger> danger;
    // The soonest an enemy may touch a player in the cell, in seconds from now (NO_DANGER when none is near).
    std::vector<float> enemyTime;
    // Good for the computer to burn: a block (it may hide something), an enemy or an opponent.
    std::vector<unsigned char> target;
    // How far from a cell's centre the computer may stand when it means to stand there: up to a frame's walk.
    // Flames that come this near the cell count as reaching it.
    double standSlack = 0.1;
    // The id of the player who looks: his own remote bombs wait until he is clear, every other one may go at once.
    int selfId = 0;
};

extern Grid grid;

const float NO_DANGER = 1e9f;

inline bool inGrid(int cx, int cz) { return cx >= 0 && cz >= 0 && cx < grid.width && cz < grid.height; }
inline int cellIndex(int cx, int cz) { return cz * grid.width + cx; }
inline int cellX(int cell) { return cell % grid.width; }
inline int cellZ(int cell) { return cell / grid.width; }
// The cell a coordinate of the world lies in.
inline int cellOf(double v) { return (int)std::floor(v); }

// Reads walls, blocks, bombs, visible power-ups and enemies into the grid, as the player `self` sees them, and
// clears the danger. False when the maze is empty or too large to think about.
struct Actor;
bool buildGrid(const Actor& self);

// The hypothetical bomb of a drop the computer considers.
struct PlannedBomb {
    bool active;
    double x, z;
    double fuse;
    double flameLife;
    int flameCount;
};
// Only the bombs on the board: no drop considered.
const PlannedBomb NO_PLANNED_BOMB = {false, 0, 0, 0, 0, 0};

// Fills every cell's danger window from the bombs on the board (and the planned one) and the flames
// in flight, and with enemiesHurt the enemies' soonest touch. With chains, a bomb inside another's
// blast goes off with it. A bomb's cell stops enemies, so a planned one is a shield too.
void predictDanger(const PlannedBomb& planned, bool chains, bool enemiesHurt);

// How many steps out each enemy is followed when the danger is filled in: beyond that its random turns make it
// no threat yet. The wary strengths look further, so that a dead end can be judged by enemies further off.
extern int enemyFollowSteps;

// Seconds an enemy takes to walk one cell.
const float ENEMY_CELL_SECONDS = 0.2f;

// Whether a bomb at (x, z) would burn a cell marked in grid.target (walls and blocks stop its flames).
bool blastTouchesTarget(double x, double z, double flameLife, int flameCount);
// Whether a bomb at (x, z) may burn cell (cx, cz) by its flames' full reach.
bool blastReachesCell(double x, double z, double flameLife, int flameCount, int cx, int cz);
// Every block a bomb at (x, z) may burn, by its flames' full reach, into cells (each once).
void blastBlocks(double x, double z, double flameLife, int flameCount, std::vector<int>& cells);

// How many fifths of a second ahead the enemies' likely places are followed.
const int CHANCE_STEPS = 10;
// The chance of an enemy in each cell after each fifth of a second: enemyChance[step * cells + cell],
// step 0 being now. Each wanders on at random, keeping its way a little more often than turning; a dying
// one stays where it is, certain to touch whoever comes near, until it is gone.
extern std::vector<float> enemyChance;
void predictEnemyChance();
