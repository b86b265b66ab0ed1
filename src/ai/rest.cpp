// Where the computer waits: quiet cells with a way out, away from enemies and from its opponents' start cells.
#include <algorithm>
#include <cstdlib>

#include "ai/battle_look.h"
#include "ai/look.h"
#include "world/battle.h"

// Ways out of the cell that no flame closes after the given time from now: a way into a blast still to
// come is no way out while the computer waits for it.
int exitsAfter(int cell, double time)
{
    int open = 0;
    for (const auto& step : STEPS) {
        int nx = cellX(cell) + step[0], nz = cellZ(cell) + step[1];
        if (!inGrid(nx, nz))
            continue;
        int side = cellIndex(nx, nz);
        const Danger& d = grid.danger[side];
        open += !(grid.flags[side] & CELL_SOLID) && (d.from >= NO_DANGER || d.to < time);
    }
    return open;
}

// Every way out, flames or not: every blast is over by then.
int openNeighbours(int cell) { return exitsAfter(cell, NO_DANGER); }

// A dead end (or a cell whose other ways a blast closes) has no way out once an enemy comes in, and a wait there
// lasts as long as a fuse: there an enemy should be further off (ten cells).
static const double DEAD_END_REST = 2.0;

// Whether the computer may stay in the cell once it arrives there at the given step.
bool restful(int cell, int step)
{
    const Danger& d = grid.danger[cell];
    bool quiet = d.from >= NO_DANGER || d.to < (step - 0.5) * cellSeconds();
    double rest = look.strength->wary && exitsAfter(cell, arrival(step)) <= 1 ? DEAD_END_REST : ENEMY_REST;
    return quiet && grid.enemyTime[cell] >= arrival(step) + rest;
}

// The start cell of an opponent who may come back, and the eight around it: waiting there would greet him with a
// bomb as he comes back, so the computer waits elsewhere whenever it can.
bool besideStart(int cell)
{
    for (int i = 0; i < look.opponentCount; ++i) {
        const Actor& opponent = *look.opponents[i];
        if (look.opponentReturns[i] && std::abs(cellX(cell) - cellOf(opponent.spawnX)) <= 1 &&
            std::abs(cellZ(cell) - cellOf(opponent.spawnZ)) <= 1)
            return true;
    }
    return false;
}

// A player put back on his start cell blinks and cannot be hurt: no target until he is alive again. True
// while every opponent blinks.
bool opponentsBlink()
{
    for (int i = 0; i < look.opponentCount; ++i)
        if (!(look.opponents[i]->life > 1.0))
            return false;
    return look.opponentCount > 0;
}

// A dead end is a trap should an enemy come by while it waits there: a quiet cell with a second
// way out, at most this many steps further, is the better place to wait.
static const int DEAD_END_STEPS = 2;

static int preferOpen(const Search& s, int rest, bool shunStart)
{
    if (rest < 0 || openNeighbours(rest) >= 2)
        return rest;
    for (int cell : s.order) {
        if (s.dist[cell] > s.dist[rest] + DEAD_END_STEPS)
            break;
        if (openNeighbours(cell) >= 2 && restful(cell, s.dist[cell]) && !(shunStart && besideStart(cell)))
            return cell;
    }
    return rest;
}

// Normal and hard wait up to this many steps further where enemies are further off: a wait near one
// is a trap should it come while flames close the other ways.
static const int ROOMIER_STEPS = 5;

static int roomier(const Search& s, int rest, bool shunStart)
{
    if (!look.strength->wary)
        return rest;
    auto margin = [&](int cell) { return std::min((double)grid.enemyTime[cell], 5.0) - arrival(s.dist[cell]); };
    int best = rest;
    for (int cell : s.order) {
        if (s.dist[cell] > s.dist[rest] + ROOMIER_STEPS)
            break;
        if (margin(cell) > margin(best) && openNeighbours(cell) >= 2 && restful(cell, s.dist[cell]) &&
            !(shunStart && besideStart(cell)))
            best = cell;
    }
    return best;
}

// The nearest cell it can stay in (or one a little further that is no dead end), away from the start cells of
// opponents who may come back when there is such a one; -1 when there is none.
int nearestRest(const Search& s)
{
    for (bool shunStart : {true, false})
        for (int cell : s.order)
            if (restful(cell, s.dist[cell]) && !(shunStart && besideStart(cell)))
                return roomier(s, preferOpen(s, cell, shunStart), shunStart);
    return -1;
}

// Of the cells the search reached, the one clear of flames while we are there that enemies would take
// longest to reach after us, and by how much (seconds, at most five); -1 when every one is in flames.
int farthestFromEnemies(const Search& s, double& margin)
{
    int best = -1;
    margin = -1e9;
    for (int cell : s.order) {
        const Danger& d = grid.danger[cell];
        if (d.from < NO_DANGER && d.to >= (s.dist[cell] - 0.5) * cellSeconds())
            continue;
        double m = std::min((double)grid.enemyTime[cell], 5.0) - arrival(s.dist[cell]);
        if (m > margin) {
            margin = m;
            best = cell;
        }
    }
    return best;
}

// Out of the way of what is due: a clean way to a quiet cell; else, by a way clear of flames if there
// is one, to the flame-free cell that enemies would take longest to get to after we are there.
void flee(int here)
{
    Search& around = look.around;
    search(around, here, MIND_ALL, 1 << 20);
    int rest = nearestRest(around);
    for (Care care : {MIND_ALL, MIND_FLAMES, MIND_NOTHING}) {
        if (rest >= 0)
            break;
        if (battleMode && care == MIND_NOTHING) {
            // No way out is clear of flames: it waits where they come last and looks again meanwhile.
            rest = latestDanger(around);
            break;
        }
        if (care != MIND_ALL)
            search(around, here, care, 1 << 20);
        double margin;
        rest = farthestFromEnemies(around, margin);
        // Standing still where an enemy can come is no escape: look wider.
        if (rest == here && care == MIND_ALL && around.order.size() == 1)
            rest = -1;
    }
    if (rest >= 0)
        takePath(around, rest);
}
