// Against a crowd of enemies: the walk that meets the fewest, the guarded post and the remote bomb as a trap.
#include <algorithm>

#include "ai/look.h"

// A dead end is where a single enemy corners it: worth this much of meeting one, on top of the walk's risk.
static const float DEAD_END_COST = 0.2f;

// In a crowd every cell may be reached by some enemy, so it weighs how likely: over the next two
// seconds, step by step, the walk (or wait) that meets the fewest enemies, flames never entered,
// ending where few ways lead in but in no dead end. -1 when no cell is free of flames.
int saferWalk(int here)
{
    static std::vector<float> cost;
    static std::vector<int> from;
    static std::vector<int> layer, nextLayer;  // the cells reached at this step and the next
    // Waiting, then the four ways.
    static const int moves[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    size_t n = grid.flags.size();
    const float none = 1e30f;
    cost.assign(n * (CHANCE_STEPS + 1), none);
    from.assign(n * (CHANCE_STEPS + 1), -1);
    cost[here] = 0.0f;
    layer.assign(1, here);
    auto chance = [&](int t, int cell) { return enemyChance[std::min(t, CHANCE_STEPS) * n + cell]; };
    for (int t = 0; t < CHANCE_STEPS; ++t, layer.swap(nextLayer)) {
        nextLayer.clear();
        // In the maze's order, so that of equal walks the same one wins however they were found.
        std::sort(layer.begin(), layer.end());
        for (int cell : layer) {
            float c = cost[t * n + cell];
            int cx = cellX(cell), cz = cellZ(cell);
            for (const auto& move : moves) {
                int nx = cx + move[0], nz = cz + move[1];
                if (!inGrid(nx, nz))
                    continue;
                int next = cellIndex(nx, nz);
                if (next != cell && !walkable(next, true))
                    continue;
                // Flames are certain where enemies are not: it keeps out of every blast still to come.
                if (grid.danger[next].from < NO_DANGER)
                    continue;
                // Meeting one there, or passing one that comes the other way.
                float risk = chance(t + 1, next);
                // A step costs a little, so that where nothing threatens it stays put.
                if (next != cell)
                    risk += 0.5f * chance(t, next) + 0.001f;
                float total = c + risk;
                if (total < cost[(t + 1) * n + next]) {
                    if (cost[(t + 1) * n + next] >= none)
                        nextLayer.push_back(next);
                    cost[(t + 1) * n + next] = total;
                    from[(t + 1) * n + next] = cell;
                }
            }
        }
    }
    int best = -1;
    float bestCost = none;
    std::sort(layer.begin(), layer.end());
    for (int cell : layer) {
        float c = cost[CHANCE_STEPS * n + cell];
        // Beyond the last step: few ways in, and none with an enemy likely at its door.
        c += openNeighbours(cell) <= 1 ? DEAD_END_COST : 0.02f * openNeighbours(cell);
        for (const auto& step : STEPS) {
            int nx = cellX(cell) + step[0], nz = cellZ(cell) + step[1];
            if (inGrid(nx, nz))
                c += 0.5f * chance(CHANCE_STEPS, cellIndex(nx, nz));
        }
        if (c < bestCost) {
            bestCost = c;
            best = cell;
        }
    }
    if (best < 0)
        return -1;
    std::vector<int>& path = look.memory->path;
    path.clear();
    int cell = best;
    for (int t = CHANCE_STEPS; t > 0; --t) {
        if (path.empty() || path.front() != cell)
            path.insert(path.begin(), cell);
        cell = from[t * n + cell];
    }
    if (path.empty() || path.front() != here)
        path.insert(path.begin(), here);
    return best;
}

// Held back by a crowd for this long, it breaks out towards its opponents all the same: a game in which it
// only stands and waits is no game to watch.
static const double RESTLESS_SECONDS = 12.0;

// The fewest enemies a bomb that burns a block, dropped where it may stay, would let into its room.
static int fewestLetIn()
{
    const Search& around = look.around;
    int fewest = 1 << 20;
    markTargets(BLOCKS);
    for (int cell : around.order)
        if (restful(cell, around.dist[cell]) &&
            blastTouchesTarget(cellX(cell) + 0.5, cellZ(cell) + 0.5, look.self->fireRad, flameCount()))
            fewest = std::min(fewest, letIn(cell));
    return fewest;
}

// The crowd's way of play: bar the corridor with a bomb as an enemy comes, burn those in line, fetch
// what lies safely near, open what lets in no crowd, break out where the fewest come in once it has dropped
// nothing for a long while (quiet, in seconds), and otherwise take the walk that meets the fewest
// enemies. False when it has nothing better than the usual plan.
bool defend(int here, bool drop, bool chains, double quiet)
{
    const Search& around = look.around;
    if (drop && barAhead(here, chains))
        return true;
    if (drop && bombTargets(ENEMIES, "burn the line", 0, here, chains, true))
        return true;
    // Out in the crowd only what lies close is worth the walk; in a room of our own all of it is.
    bool alone = look.room[here] >= 0 && look.roomEnemies[look.room[here]] == 0;
    for (int cell : around.order)
        if ((alone || around.dist[cell] <= 3) && (grid.flags[cell] & CELL_POWER_UP) && restful(cell, around.dist[cell]) &&
            wanted(cell)) {
            look.memory->intent = "power-up";
            takePath(around, cell);
            return true;
        }
    // Blocks that let in no more than a straggler open the maze towards its opponents (the escape check refuses the rest).
    if (drop && bombTargets(BLOCKS, "open", 1 << 20, here, chains, true))
        return true;
    // Long held back, it opens the way out of its room.
    if (drop && quiet >= RESTLESS_SECONDS) {
        // Through the block that lets in the fewest; whatever comes through only when no such bomb leaves a way out.
        int kept = look.stragglers;
        look.stragglers = std::max(kept, fewestLetIn());
        bool broke = bombTargets(BLOCKS, "break out", 1 << 20, here, chains, true);
        look.stragglers = kept;
        if (broke)
            return true;
        look.mindRooms = false;
        broke = bombTargets(BLOCKS, "break out", 1 << 20, here, chains, true);
        look.mindRooms = true;
        if (broke)
            return true;
        // No bomb would leave a way out: it makes for its opponents meanwhile.
        closeIn(here);
        return true;
    }
    // Otherwise it waits where the fewest enemies are likely to come, and moves as they come.
    look.memory->intent = "guard";
    return saferWalk(here) >= 0;
}

// The bomb our detonation key sets off next: the oldest of ours, when we have the power.
const Bomb* oldestRemote()
{
    if (!(look.self->powerFlags & POWER_DETONATOR))
        return nullptr;
    for (const Bomb* bomb : bombs)
        if (bomb->owner == look.self->id)
            return bomb;
    return nullptr;
}

bool enemyInBlast(const Bomb& bomb)
{
    markTargets(ENEMIES);
    return blastTouchesTarget(bomb.x, bomb.z, bomb.flameLife, bomb.flameCount);
}

// An enemy this near a remote bomb of ours, in walking time, may soon step into its flames.
static const float LURK_SECONDS = 1.0f;

// In a crowd a remote bomb is a post that walls its cell: while an enemy lurks near it waits for
// the enemy to step into its flames; otherwise it goes off and the bomb is ours again.
bool worthSettingOff(const Bomb& bomb)
{
    return enemyInBlast(bomb) || !enemyBeside(cellOf(bomb.x), cellOf(bomb.z), LURK_SECONDS);
}
