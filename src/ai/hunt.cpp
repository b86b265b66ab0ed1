// Coming for player 1: whether he can be hit, the way to him with blocks at their cost, where to wait near him.
#include <algorithm>

#include "ai/look.h"

bool playerOneTarget()
{
    return player1.life == 1.0 && !(player1.powerFlags & POWER_GOD);
}

// A block costs a bomb, a wait and a crumble: about as long as walking this many cells.
static const int BLOCK_STEPS = 4;

// Walks out from player 1 by cost (a queue per cost, since steps cost 1 or 1 + BLOCK_STEPS).
void measureToPlayerOne()
{
    static std::vector<std::vector<int>> buckets;
    std::vector<int>& toPlayerOne = look.toPlayerOne;
    const int far = 1 << 20;
    toPlayerOne.assign(grid.flags.size(), far);
    int px = cellOf(player1.x), pz = cellOf(player1.z);
    if (!inGrid(px, pz))
        return;
    toPlayerOne[cellIndex(px, pz)] = 0;
    buckets.assign(1, std::vector<int>(1, cellIndex(px, pz)));
    for (size_t cost = 0; cost < buckets.size(); ++cost)
        for (size_t i = 0; i < buckets[cost].size(); ++i) {
            int cell = buckets[cost][i];
            if (toPlayerOne[cell] != (int)cost)
                continue;  // reached more cheaply since it was queued
            for (const auto& step : STEPS) {
                int nx = cellX(cell) + step[0], nz = cellZ(cell) + step[1];
                if (!inGrid(nx, nz) || (grid.flags[cellIndex(nx, nz)] & CELL_WALL))
                    continue;
                int next = cellIndex(nx, nz);
                int c = (int)cost + 1 + ((grid.flags[next] & CELL_BLOCK) ? BLOCK_STEPS : 0);
                if (c >= toPlayerOne[next])
                    continue;
                toPlayerOne[next] = c;
                if ((size_t)c >= buckets.size())
                    buckets.resize(c + 1);
                buckets[c].push_back(next);
            }
        }
}

// A fuse lasts as long as a death and a blink together: a bomb dropped as he dies bursts on his start cell just as
// his blink ends. So he counts as coming back already while a blast due this soon covers the cell he stands in.
static const float DOOMED_SECONDS = 1.0f;

static bool playerOneDoomed()
{
    int px = cellOf(player1.x), pz = cellOf(player1.z);
    if ((player1.powerFlags & POWER_GOD) || !inGrid(px, pz))
        return false;
    return look.knownDanger[cellIndex(px, pz)].from <= DOOMED_SECONDS;
}

// While he dies and blinks back in, a bomb for where he is or where he comes back would only wait for him; and
// so would one dropped just before a blast already due kills him.
bool sparesPlayerOne(double x, double z)
{
    if (player1.life == 1.0 && !playerOneDoomed())
        return true;
    if (blastReachesCell(x, z, player2.fireRad, flameCount(), cellOf(player1.spawnX), cellOf(player1.spawnZ)))
        return false;
    return !playerOneBlinks() || !blastReachesCell(x, z, player2.fireRad, flameCount(), cellOf(player1.x), cellOf(player1.z));
}

bool sparesPlayerOne(int cell) { return sparesPlayerOne(cellX(cell) + 0.5, cellZ(cell) + 0.5); }

// Nothing to burn in reach: close in on player 1; while he blinks back in, only stay where it is. Either
// way never on his start cell or beside it, and for the wary not where an enemy may soon shut it in.
void closeIn(int here)
{
    const Search& around = look.around;
    bool blinks = playerOneBlinks();
    int best = -1, bestDist = 1 << 30;
    if (!besideStart(here) && (!look.strength->wary || restful(here, 0))) {
        best = here;
        bestDist = blinks ? 0 : look.toPlayerOne[here];
    }
    for (int cell : around.order) {
        int d = blinks ? around.dist[cell] : look.toPlayerOne[cell];
        if (d < bestDist && !besideStart(cell) && restful(cell, around.dist[cell])) {
            best = cell;
            bestDist = d;
        }
    }
    computerMemory.intent = blinks ? "let him blink" : "close in";
    takePath(around, best >= 0 ? best : here);
}
