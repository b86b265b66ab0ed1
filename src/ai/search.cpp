// Where the computer can walk: its pace, the cells it may enter, and breadth-first searches over them.
#include <algorithm>

#include "ai/look.h"

double speed()
{
    double s = look.self->walkSpeed;
    if (look.self->powerFlags & POWER_SPEED_UP)
        s *= 3.0;
    if (look.self->powerFlags & POWER_SPEED_DOWN)
        s *= 0.3;
    return s;
}

double cellSeconds() { return 1.2 / speed(); }

bool walkable(int cell, bool besideEnemies)
{
    unsigned char f = grid.flags[cell];
    // Never into an enemy; beside one only when nothing better is left.
    if ((f & (CELL_WALL | CELL_ENEMY)) || (!besideEnemies && (f & CELL_NEAR_ENEMY)))
        return false;
    return (look.self->powerFlags & (POWER_GHOST | POWER_GOD)) || !(f & (CELL_BLOCK | CELL_BOMB));
}

// We walk a cell in 1 / speed seconds; an enemy must reach it this much later than we do.
static const double ENEMY_MARGIN = 0.1;

double arrival(int step) { return step / speed(); }

// Whether the computer can pass through the cell around the given step: no flame due meanwhile and,
// minding enemies, none able to get there before it has gone on (one that follows never catches up).
bool passable(int cell, int step, bool mindEnemies)
{
    const Danger& d = grid.danger[cell];
    double t = cellSeconds();
    double enter = (step - 0.5) * t - 0.1, leave = (step + 1) * t + 0.1;
    if (d.from <= leave && d.to >= enter)
        return false;
    return !mindEnemies || grid.enemyTime[cell] > arrival(step) + ENEMY_MARGIN;
}

// Breadth-first from start, up to limit steps, only through cells where nothing it minds is due.
void search(Search& s, int start, Care care, int limit)
{
    size_t n = grid.flags.size();
    s.dist.assign(n, -1);
    s.parent.assign(n, -1);
    s.order.clear();
    s.dist[start] = 0;
    s.order.push_back(start);
    for (size_t head = 0; head < s.order.size(); ++head) {
        int cell = s.order[head];
        int d = s.dist[cell];
        if (d >= limit)
            continue;
        for (const auto& step : STEPS) {
            int nx = cellX(cell) + step[0], nz = cellZ(cell) + step[1];
            if (!inGrid(nx, nz))
                continue;
            int next = cellIndex(nx, nz);
            bool mindEnemies = care == MIND_ALL || care == KEEP_CLEAR;
            if (s.dist[next] >= 0 || !walkable(next, !mindEnemies) ||
                (care != MIND_NOTHING && !passable(next, d + 1, mindEnemies)) ||
                (care == KEEP_CLEAR && grid.danger[next].from < NO_DANGER))
                continue;
            s.dist[next] = d + 1;
            s.parent[next] = cell;
            s.order.push_back(next);
        }
    }
}

void takePath(const Search& s, int goal)
{
    std::vector<int>& path = look.memory->path;
    path.clear();
    for (int cell = goal; cell >= 0; cell = s.parent[cell])
        path.insert(path.begin(), cell);
}
