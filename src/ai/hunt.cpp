// Coming for the opponents: whether one can be hit, the way to them with blocks at their cost, where to wait near them.
#include <algorithm>

#include "ai/look.h"

static bool targetable(const Actor& opponent)
{
    return opponent.life == 1.0 && !(opponent.powerFlags & POWER_GOD);
}

bool opponentTarget()
{
    for (int i = 0; i < look.opponentCount; ++i)
        if (targetable(*look.opponents[i]))
            return true;
    return false;
}

// A block costs a bomb, a wait and a crumble: about as long as walking this many cells.
static const int BLOCK_STEPS = 4;

// Walks out from the opponents by cost (a queue per cost, since steps cost 1 or 1 + BLOCK_STEPS): from those alive
// and not blinking, or from all of them while none is.
void measureToOpponents()
{
    static std::vector<std::vector<int>> buckets;
    std::vector<int>& toOpponent = look.toOpponent;
    const int far = 1 << 20;
    toOpponent.assign(grid.flags.size(), far);
    buckets.assign(1, std::vector<int>());
    bool anyAlive = false;
    for (int i = 0; i < look.opponentCount; ++i)
        anyAlive = anyAlive || look.opponents[i]->life == 1.0;
    for (int i = 0; i < look.opponentCount; ++i) {
        const Actor& opponent = *look.opponents[i];
        int px = cellOf(opponent.x), pz = cellOf(opponent.z);
        if ((anyAlive && opponent.life != 1.0) || !inGrid(px, pz) || toOpponent[cellIndex(px, pz)] == 0)
            continue;
        toOpponent[cellIndex(px, pz)] = 0;
        buckets[0].push_back(cellIndex(px, pz));
    }
    for (size_t cost = 0; cost < buckets.size(); ++cost)
        for (size_t i = 0; i < buckets[cost].size(); ++i) {
            int cell = buckets[cost][i];
            if (toOpponent[cell] != (int)cost)
                continue;  // reached more cheaply since it was queued
            for (const auto& step : STEPS) {
                int nx = cellX(cell) + step[0], nz = cellZ(cell) + step[1];
                if (!inGrid(nx, nz) || (grid.flags[cellIndex(nx, nz)] & CELL_WALL))
                    continue;
                int next = cellIndex(nx, nz);
                int c = (int)cost + 1 + ((grid.flags[next] & CELL_BLOCK) ? BLOCK_STEPS : 0);
                if (c >= toOpponent[next])
                    continue;
                toOpponent[next] = c;
                if ((size_t)c >= buckets.size())
                    buckets.resize(c + 1);
                buckets[c].push_back(next);
            }
        }
}

// A fuse lasts as long as a death and a blink together: a bomb dropped as he dies bursts on his start cell just as
// his blink ends. So he counts as coming back already while a blast due this soon covers the cell he stands in.
static const float DOOMED_SECONDS = 1.0f;

static bool doomed(const Actor& opponent)
{
    int px = cellOf(opponent.x), pz = cellOf(opponent.z);
    if ((opponent.powerFlags & POWER_GOD) || !inGrid(px, pz))
        return false;
    return look.knownDanger[cellIndex(px, pz)].from <= DOOMED_SECONDS;
}

// While he dies and blinks back in, a bomb for where he is or where he comes back would only wait for him; and
// so would one dropped just before a blast already due kills him.
static bool spares(const Actor& opponent, double x, double z)
{
    const Actor& self = *look.self;
    if (opponent.life == 1.0 && !doomed(opponent))
        return true;
    if (blastReachesCell(x, z, self.fireRad, flameCount(), cellOf(opponent.spawnX), cellOf(opponent.spawnZ)))
        return false;
    return !(opponent.life > 1.0) || !blastReachesCell(x, z, self.fireRad, flameCount(), cellOf(opponent.x), cellOf(opponent.z));
}

bool sparesReturning(double x, double z)
{
    for (int i = 0; i < look.opponentCount; ++i)
        if (look.opponentReturns[i] && !spares(*look.opponents[i], x, z))
            return false;
    return true;
}

bool sparesReturning(int cell) { return sparesReturning(cellX(cell) + 0.5, cellZ(cell) + 0.5); }

// Nothing to burn in reach: close in on the opponents; while every one blinks back in, only stay where it is.
// Either way never on a start cell one may come back to or beside it, and for the wary not where an enemy may soon
// shut it in.
void closeIn(int here)
{
    const Search& around = look.around;
    bool blinks = opponentsBlink();
    int best = -1, bestDist = 1 << 30;
    if (!besideStart(here) && (!look.strength->wary || restful(here, 0))) {
        best = here;
        bestDist = blinks ? 0 : look.toOpponent[here];
    }
    for (int cell : around.order) {
        int d = blinks ? around.dist[cell] : look.toOpponent[cell];
        if (d < bestDist && !besideStart(cell) && restful(cell, around.dist[cell])) {
            best = cell;
            bestDist = d;
        }
    }
    look.memory->intent = blinks ? "let him blink" : "close in";
    takePath(around, best >= 0 ? best : here);
}
