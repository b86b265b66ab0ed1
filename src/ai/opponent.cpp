// The computer opponent: keeps out of blasts, bombs blocks and player 1, collects power-ups, steers along a path.
#include "ai/opponent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ai/grid.h"
#include "clock/clock.h"
#include "world/world.h"

const char* computerIntent = "";

struct Strength {
    double reaction;  // game seconds between two looks at the world
    int lookAhead;    // how many steps away it looks for something to do
    bool chains;      // whether it foresees bombs setting off other bombs
    bool wary;        // whether it bars an enemy's way early and waits in no dead end one may soon reach
    int followSteps;  // how many steps out it follows each enemy
};
static const Strength strengths[STRENGTH_COUNT] = {
    {0.30, 6, false, false, 8},
    {0.20, 10, true, true, 14},
    {0.0, 1 << 20, true, true, 14},
};

// A breadth-first search over the cells the computer can walk, kept between calls to spare allocations.
struct Search {
    std::vector<int> dist, parent, order;
};
static Search around, escape;
static std::vector<Danger> knownDanger;  // the flames due without a bomb of ours
static std::vector<float> knownEnemyTime;

static double sinceLook = 1e9;
static double lastX, lastZ;
static std::vector<int> path;  // cells from where the plan was made to its goal
static bool triggerHeld;       // whether it held the detonation key in the last frame
// When this wait for a gate began, and when it first found only gates to open (until it next burns a
// block); negative when unset.
static double gatesWaitFrom = -1.0, gatesOnlyFrom = -1.0;
// Since when it has dropped no bomb (negative until its first look).
static double quietFrom = -1.0;
// Held back by a crowd for this long, it breaks out towards player 1 all the same: a game in which it
// only stands and waits is no game to watch.
static const double RESTLESS_SECONDS = 12.0;

void resetComputer()
{
    sinceLook = 1e9;
    path.clear();
    triggerHeld = false;
    gatesWaitFrom = gatesOnlyFrom = -1.0;
    quietFrom = -1.0;
    computerInput = ComputerInput{0, false, false};
}

void reserveComputerMemory(ComputerMemory& memory, size_t cells)
{
    memory.path.reserve(cells);
}

void saveComputer(ComputerMemory& m)
{
    m.sinceLook = sinceLook;
    m.lastX = lastX;
    m.lastZ = lastZ;
    m.path.assign(path.begin(), path.end());
    m.triggerHeld = triggerHeld;
    m.gatesWaitFrom = gatesWaitFrom;
    m.gatesOnlyFrom = gatesOnlyFrom;
    m.quietFrom = quietFrom;
    m.intent = computerIntent;
    // The path's cells are numbered by the grid's width, which steering reads between looks.
    m.gridWidth = grid.width;
    m.gridHeight = grid.height;
    m.standSlack = standSlack;
}

void restoreComputer(const ComputerMemory& m)
{
    sinceLook = m.sinceLook;
    lastX = m.lastX;
    lastZ = m.lastZ;
    path.assign(m.path.begin(), m.path.end());
    triggerHeld = m.triggerHeld;
    gatesWaitFrom = m.gatesWaitFrom;
    gatesOnlyFrom = m.gatesOnlyFrom;
    quietFrom = m.quietFrom;
    computerIntent = m.intent;
    grid.width = m.gridWidth;
    grid.height = m.gridHeight;
    standSlack = m.standSlack;
}

static double speed()
{
    double s = player2.walkSpeed;
    if (player2.powerFlags & POWER_SPEED_UP)
        s *= 3.0;
    if (player2.powerFlags & POWER_SPEED_DOWN)
        s *= 0.3;
    return s;
}

// How near a cell's centre the steering stops: within one frame's walk, and never finer than this.
static double stopTolerance()
{
    return std::max(0.08, 0.6 * speed() / 60.0);
}

// Seconds to cross one cell, with some slack for lining up at corners.
static double cellSeconds() { return 1.2 / speed(); }

static bool walkable(int cell, bool besideEnemies)
{
    unsigned char f = grid.flags[cell];
    // Never into an enemy; beside one only when nothing better is left.
    if ((f & (CELL_WALL | CELL_ENEMY)) || (!besideEnemies && (f & CELL_NEAR_ENEMY)))
        return false;
    return (player2.powerFlags & (POWER_GHOST | POWER_GOD)) || !(f & (CELL_BLOCK | CELL_BOMB));
}

// We walk a cell in 1 / speed seconds; an enemy must reach it this much later than we do.
static const double ENEMY_MARGIN = 0.1;
// Where it stops, an enemy should be at least this far off in walking time (two cells).
static const double ENEMY_REST = 0.4;

static double arrival(int step) { return step / speed(); }

// Whether the computer can pass through the cell around the given step: no flame due meanwhile and,
// minding enemies, none able to get there before it has gone on (one that follows never catches up).
static bool passable(int cell, int step, bool mindEnemies)
{
    const Danger& d = grid.danger[cell];
    double t = cellSeconds();
    double enter = (step - 0.5) * t - 0.1, leave = (step + 1) * t + 0.1;
    if (d.from <= leave && d.to >= enter)
        return false;
    return !mindEnemies || grid.enemyTime[cell] > arrival(step) + ENEMY_MARGIN;
}

// Ways out of the cell that no flame closes after the given time from now: a way into a blast still to
// come is no way out while the computer waits for it.
static int exitsAfter(int cell, double time)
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
static int openNeighbours(int cell) { return exitsAfter(cell, NO_DANGER); }

// A dead end (or a cell whose other ways a blast closes) has no way out once an enemy comes in, and a wait there
// lasts as long as a fuse: there an enemy should be further off (ten cells).
static const double DEAD_END_REST = 2.0;

// Whether the computer may stay in the cell once it arrives there at the given step.
static bool restful(int cell, int step)
{
    const Danger& d = grid.danger[cell];
    bool quiet = d.from >= NO_DANGER || d.to < (step - 0.5) * cellSeconds();
    double rest = strengths[computerStrength].wary && exitsAfter(cell, arrival(step)) <= 1 ? DEAD_END_REST : ENEMY_REST;
    return quiet && grid.enemyTime[cell] >= arrival(step) + rest;
}

// Player 1's start cell and the eight around it: waiting there would greet him with a bomb as he comes
// back, so the computer waits elsewhere whenever it can.
static bool besideStart(int cell)
{
    return std::abs(cellX(cell) - cellOf(player1.spawnX)) <= 1 && std::abs(cellZ(cell) - cellOf(player1.spawnZ)) <= 1;
}

// A player put back on his start cell blinks and cannot be hurt: no target until he is alive again.
static bool playerOneBlinks() { return player1.life > 1.0; }

// How a search treats what is due: every flame and enemy, only the flames, or nothing at all; or, when
// it looks for something to do, it keeps out of every blast to come, lest it step in and have to flee.
enum Care { MIND_ALL, MIND_FLAMES, MIND_NOTHING, KEEP_CLEAR };

// Breadth-first from start, up to limit steps, only through cells where nothing it minds is due.
static void search(Search& s, int start, Care care, int limit)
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

static void takePath(const Search& s, int goal)
{
    path.clear();
    for (int cell = goal; cell >= 0; cell = s.parent[cell])
        path.insert(path.begin(), cell);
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
    if (!strengths[computerStrength].wary)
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

// The nearest cell it can stay in (or one a little further that is no dead end), away from player 1's start
// cell when there is such a one; -1 when there is none.
static int nearestRest(const Search& s)
{
    for (bool shunStart : {true, false})
        for (int cell : s.order)
            if (restful(cell, s.dist[cell]) && !(shunStart && besideStart(cell)))
                return roomier(s, preferOpen(s, cell, shunStart), shunStart);
    return -1;
}

// Of the cells the search reached, the one clear of flames while we are there that enemies would take
// longest to reach after us, and by how much (seconds, at most five); -1 when every one is in flames.
static int farthestFromEnemies(const Search& s, double& margin)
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
static void flee(int here)
{
    search(around, here, MIND_ALL, 1 << 20);
    int rest = nearestRest(around);
    for (Care care : {MIND_ALL, MIND_FLAMES, MIND_NOTHING}) {
        if (rest >= 0)
            break;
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

// Flames of the computer's next bomb.
static int flameCount()
{
    return (player2.powerFlags & POWER_SUPER_BOMBS) ? 20 : 4;
}

static PlannedBomb bombAt(int cell)
{
    bool detonator = player2.powerFlags & POWER_DETONATOR;
    // Our own remote bombs wait until we are clear; count them as going off soon all the same.
    double fuse = detonator ? 1.5 : 3.0;
    return PlannedBomb{true, cellX(cell) + 0.5, cellZ(cell) + 0.5, fuse, player2.fireRad, flameCount()};
}

// With this many enemies about, walking the maze costs more lives than it wins.
static const int CROWD = 9;
// It bars its corridor while an enemy is still this far off in walking time.
static const float BAR_SECONDS = 0.8f;
// It may step this far ahead to bar: further off, the enemy is there first.
static const int BAR_STEPS = 2;

static int aliveEnemies()
{
    int alive = 0;
    for (const Enemy* enemy : enemies)
        alive += enemy->life == 1.0;
    return alive;
}

static bool crowded() { return aliveEnemies() >= CROWD; }

// In a crowd, the maze splits into rooms walled off by blocks, each with its own enemies. A bomb
// that opens our room to more than a straggler lets the crowd in.
static bool mindRooms;
static std::vector<int> room, roomEnemies;
// One straggler at a time can be barred and burnt; in a bigger crowd even one keeps it running until caught.
static int stragglers;
static const int CROWD_FOR_NONE = 13;

// Labels the rooms (bombs go and burning blocks crumble: both count as floor) and counts the enemies in each.
// Runs on the danger known before any drop is considered.
static void measureRooms()
{
    static std::vector<int> queue;
    static std::vector<unsigned char> solid;
    solid.resize(grid.flags.size());
    // A block some flame is already due at is as good as gone.
    for (size_t i = 0; i < solid.size(); ++i)
        solid[i] = (grid.flags[i] & CELL_WALL) || ((grid.flags[i] & CELL_BLOCK) && grid.danger[i].from >= NO_DANGER);
    for (const Block* block : blocks) {
        int x = cellOf(block->x), z = cellOf(block->z);
        if (block->life < 1.0 && inGrid(x, z) && !(grid.flags[cellIndex(x, z)] & CELL_WALL))
            solid[cellIndex(x, z)] = 0;
    }
    room.assign(grid.flags.size(), -1);
    roomEnemies.clear();
    for (size_t start = 0; start < grid.flags.size(); ++start) {
        if (room[start] >= 0 || solid[start])
            continue;
        int label = (int)roomEnemies.size();
        roomEnemies.push_back(0);
        room[start] = label;
        queue.assign(1, (int)start);
        for (size_t head = 0; head < queue.size(); ++head)
            for (const auto& step : STEPS) {
                int nx = cellX(queue[head]) + step[0], nz = cellZ(queue[head]) + step[1];
                if (!inGrid(nx, nz) || room[cellIndex(nx, nz)] >= 0 || solid[cellIndex(nx, nz)])
                    continue;
                room[cellIndex(nx, nz)] = label;
                queue.push_back(cellIndex(nx, nz));
            }
    }
    for (const Enemy* enemy : enemies) {
        int x = cellOf(enemy->x), z = cellOf(enemy->z);
        if (enemy->life == 1.0 && inGrid(x, z) && room[cellIndex(x, z)] >= 0)
            roomEnemies[room[cellIndex(x, z)]] += 1;
    }
}

// How many enemies the room of `home` holds once a bomb at the cell has burnt its blocks.
static int letIn(int cell, int home)
{
    static std::vector<int> burnt, joined;
    blastBlocks(cellX(cell) + 0.5, cellZ(cell) + 0.5, player2.fireRad, flameCount(), burnt);
    // A ghost may stand inside a block: a room of its own then, with nobody in it.
    joined.assign(1, room[home]);
    int count = room[home] >= 0 ? roomEnemies[room[home]] : 0;
    for (int block : burnt)
        for (const auto& step : STEPS) {
            int nx = cellX(block) + step[0], nz = cellZ(block) + step[1];
            if (!inGrid(nx, nz))
                continue;
            int r = room[cellIndex(nx, nz)];
            if (r < 0 || std::find(joined.begin(), joined.end(), r) != joined.end())
                continue;
            joined.push_back(r);
            count += roomEnemies[r];
        }
    return count;
}

// Where to wait out a bomb dropped in the cell, reached through escape; -1 when there is no way out.
static int escapeFrom(int cell, bool chains, bool mortal)
{
    if (mindRooms && letIn(cell, cell) > stragglers)
        return -1;
    unsigned char saved = grid.flags[cell];
    grid.flags[cell] |= CELL_BOMB;  // once off it, neither we nor enemies walk over our bomb
    predictDanger(bombAt(cell), chains, mortal);
    search(escape, cell, MIND_ALL, 1 << 20);
    int rest = mortal ? nearestRest(escape) : cell;
    grid.flags[cell] = saved;
    grid.danger = knownDanger;
    grid.enemyTime = knownEnemyTime;
    return rest;
}

// Without a sure way out: the refuge farthest from enemies by a way clear of flames, with its margin.
// A bomb planned here walls its cell meanwhile.
static int bestRefuge(int here, const PlannedBomb& planned, bool chains, double& margin)
{
    unsigned char saved = grid.flags[here];
    if (planned.active) {
        grid.flags[here] |= CELL_BOMB;
        predictDanger(planned, chains, true);
    }
    search(escape, here, MIND_FLAMES, 1 << 20);
    grid.flags[here] = saved;
    int refuge = farthestFromEnemies(escape, margin);
    if (planned.active) {
        grid.danger = knownDanger;
        grid.enemyTime = knownEnemyTime;
    }
    return refuge;
}

static bool canDrop()
{
    if (player2.powerFlags & POWER_UNLIMITED)
        return true;
    int own = 0;
    for (const Bomb* bomb : bombs)
        if (bomb->owner == player2.id)
            ++own;
    return own < player2.bombLimit;
}

static bool playerOneTarget()
{
    return player1.life == 1.0 && !(player1.powerFlags & POWER_GOD);
}

// A block costs a bomb, a wait and a crumble: about as long as walking this many cells.
static const int BLOCK_STEPS = 4;
// Steps from each cell to player 1, blocks counted at their cost and walls never crossed.
static std::vector<int> toPlayerOne;

// Walks out from player 1 by cost (a queue per cost, since steps cost 1 or 1 + BLOCK_STEPS).
static void measureToPlayerOne()
{
    static std::vector<std::vector<int>> buckets;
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

// While he dies and blinks back in, a bomb for where he is or where he comes back would only wait for him.
static bool sparesPlayerOne(double x, double z)
{
    if (player1.life == 1.0)
        return true;
    if (blastReachesCell(x, z, player2.fireRad, flameCount(), cellOf(player1.spawnX), cellOf(player1.spawnZ)))
        return false;
    return !playerOneBlinks() || !blastReachesCell(x, z, player2.fireRad, flameCount(), cellOf(player1.x), cellOf(player1.z));
}

// Best cell reached by the search from which a bomb would burn a target: nearest first, then the
// one nearer to player 1 (blocks counted), so the blocks it opens lead towards him. -1 when none
// leaves a way out.
static int bestBombCell(bool chains, bool mortal)
{
    int best = -1;
    double bestScore = 1e18;
    int tried = 0;
    for (int cell : around.order) {
        if (!restful(cell, around.dist[cell]))
            continue;
        double x = cellX(cell) + 0.5, z = cellZ(cell) + 0.5;
        if (!blastTouchesTarget(x, z, player2.fireRad, flameCount()))
            continue;
        // A bomb that would meet player 1 as his blink ends is as good as a bomb for him.
        if (!sparesPlayerOne(x, z))
            continue;
        double score = around.dist[cell] + 0.5 * std::min(toPlayerOne[cell], 1 << 16);
        if (score >= bestScore)
            continue;
        // Escape checks cost a search each: only the few best candidates get one.
        if (++tried > 6)
            break;
        if (escapeFrom(cell, chains, mortal) < 0)
            continue;
        best = cell;
        bestScore = score;
    }
    return best;
}

enum Targets { PLAYER_ONE, ENEMIES, QUIET_BLOCKS, BLOCKS };

// Whether an enemy may reach a cell beside (x, z) within the given seconds.
static bool enemyBeside(int x, int z, float seconds)
{
    for (const auto& step : STEPS)
        if (inGrid(x + step[0], z + step[1]) && grid.enemyTime[cellIndex(x + step[0], z + step[1])] < seconds)
            return true;
    return false;
}

// A block with an enemy behind it, as far as enemies are followed, is a gate: burning it lets the enemy in.
static const float GATE_SECONDS = 1.5f;
// Walking up to a gate walks towards its enemy, who wanders off as often as not. With only gates left it
// goes on closing in on player 1 and burns a gate only where it already stands, once it has found nothing
// else to do for this long (game seconds). Once this much longer has passed since it first found only gates,
// it walks to the best gate all the same.
static const double GATE_PATIENCE = 1.0;
static const double GATE_LAST_RESORT = 8.0;

static bool gate(int x, int z) { return enemyBeside(x, z, GATE_SECONDS); }

static void markTarget(double x, double z)
{
    if (inGrid(cellOf(x), cellOf(z)))
        grid.target[cellIndex(cellOf(x), cellOf(z))] = 1;
}

static void markTargets(Targets targets)
{
    std::fill(grid.target.begin(), grid.target.end(), 0);
    if (targets == PLAYER_ONE) {
        markTarget(player1.x, player1.z);
        return;
    }
    // Every enemy killed makes the maze safer to walk.
    if (targets == ENEMIES) {
        for (const Enemy* enemy : enemies)
            if (enemy->life == 1.0)
                markTarget(enemy->x, enemy->z);
        return;
    }
    // A block some flame is already due at needs no second bomb.
    for (const Block* block : blocks) {
        int x = cellOf(block->x), z = cellOf(block->z);
        if (block->life == 1.0 && inGrid(x, z) && grid.danger[cellIndex(x, z)].from >= NO_DANGER &&
            (targets == BLOCKS || !gate(x, z)))
            grid.target[cellIndex(x, z)] = 1;
    }
}

static bool wanted(int cell)
{
    for (const PowerUp* powerUp : powerUps)
        if (cellOf(powerUp->x) == cellX(cell) && cellOf(powerUp->z) == cellZ(cell))
            return powerUp->kind != KIND_SPEED_DOWN;  // slower is never better
    return false;
}

// Goes to the cell, or drops a bomb and takes the way out when it is already there.
static void bombFrom(int cell, int here, bool chains, bool mortal)
{
    if (cell != here) {
        takePath(around, cell);
        return;
    }
    int rest = escapeFrom(here, chains, mortal);
    if (rest < 0)
        return;
    computerInput.drop = true;
    takePath(escape, rest);
}

// Bombs the targets from the best cell at most reach steps away; false when there is none.
static bool bombTargets(Targets targets, const char* intent, int reach, int here, bool chains, bool mortal)
{
    markTargets(targets);
    int cell = bestBombCell(chains, mortal);
    if (cell < 0 || around.dist[cell] > reach)
        return false;
    computerIntent = intent;
    bombFrom(cell, here, chains, mortal);
    return true;
}

// With only gates left: after a wait, burns the best one if it stands where the bomb goes; after the
// last-resort wait, it goes there to burn it. False when it does neither.
static bool openGate(int here, bool chains, bool mortal)
{
    if (gatesWaitFrom < 0.0)
        gatesWaitFrom = frameTime;
    if (gatesOnlyFrom < 0.0)
        gatesOnlyFrom = frameTime;
    bool lastResort = frameTime - gatesOnlyFrom >= GATE_LAST_RESORT;
    if (!lastResort && frameTime - gatesWaitFrom < GATE_PATIENCE)
        return false;
    markTargets(BLOCKS);
    int cell = bestBombCell(chains, mortal);
    if (cell < 0)
        return false;
    if (cell != here && !lastResort) {
        gatesWaitFrom = -1.0;  // not where the bomb goes: the wait starts anew wherever closing in takes it
        return false;
    }
    computerIntent = "open a gate";
    bombFrom(cell, here, chains, mortal);
    if (computerInput.drop)
        gatesWaitFrom = gatesOnlyFrom = -1.0;
    return true;
}

// In a crowd every cell may be reached by some enemy, so it weighs how likely: over the next two
// seconds, step by step, the walk (or wait) that meets the fewest enemies, flames never entered,
// ending where few ways lead in. -1 when no cell is free of flames.
static int saferWalk(int here)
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
        c += 0.02f * openNeighbours(cell);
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

// Nothing to burn in reach: close in on player 1; while he blinks back in, only stay where it is. Either
// way never on his start cell or beside it, and for the wary not where an enemy may soon shut it in.
static void closeIn(int here)
{
    bool blinks = playerOneBlinks();
    int best = -1, bestDist = 1 << 30;
    if (!besideStart(here) && (!strengths[computerStrength].wary || restful(here, 0))) {
        best = here;
        bestDist = blinks ? 0 : toPlayerOne[here];
    }
    for (int cell : around.order) {
        int d = blinks ? around.dist[cell] : toPlayerOne[cell];
        if (d < bestDist && !besideStart(cell) && restful(cell, around.dist[cell])) {
            best = cell;
            bestDist = d;
        }
    }
    computerIntent = blinks ? "let him blink" : "close in";
    takePath(around, best >= 0 ? best : here);
}

// Bars the corridor with a bomb as an enemy comes, at a cell of the last search: the bar may lie a step or
// two ahead, where a bomb leaves a way back that its flames miss. False when no such bomb leaves a way out.
static bool barAhead(int here, bool chains)
{
    for (int cell : around.order) {
        int steps = around.dist[cell];
        if (steps > BAR_STEPS)
            break;
        if (grid.enemyTime[cell] >= BAR_SECONDS + arrival(steps) || escapeFrom(cell, chains, true) < 0)
            continue;
        computerIntent = "bar the corridor";
        bombFrom(cell, here, chains, true);
        return true;
    }
    return false;
}

// The same with a search of its own, for when the plan has made none yet.
static bool bar(int here, bool chains)
{
    search(around, here, KEEP_CLEAR, BAR_STEPS);
    return barAhead(here, chains);
}

// The crowd's way of play: bar the corridor with a bomb as an enemy comes, burn those in line, fetch
// what lies safely near, open what lets in no crowd, break out towards player 1 once it has dropped
// nothing for a long while (quiet, in seconds), and otherwise take the walk that meets the fewest
// enemies. False when it has nothing better than the usual plan.
static bool defend(int here, bool drop, bool chains, double quiet)
{
    if (drop && barAhead(here, chains))
        return true;
    if (drop && bombTargets(ENEMIES, "burn the line", 0, here, chains, true))
        return true;
    // Out in the crowd only what lies close is worth the walk; in a room of our own all of it is.
    bool alone = room[here] >= 0 && roomEnemies[room[here]] == 0;
    for (int cell : around.order)
        if ((alone || around.dist[cell] <= 3) && (grid.flags[cell] & CELL_POWER_UP) && restful(cell, around.dist[cell]) &&
            wanted(cell)) {
            computerIntent = "power-up";
            takePath(around, cell);
            return true;
        }
    // Blocks that let in no more than a straggler open the maze towards player 1 (the escape check refuses the rest).
    if (drop && bombTargets(BLOCKS, "open", 1 << 20, here, chains, true))
        return true;
    // Long held back, it opens the way towards player 1 whatever comes through.
    if (drop && quiet >= RESTLESS_SECONDS) {
        mindRooms = false;
        bool broke = bombTargets(BLOCKS, "break out", 1 << 20, here, chains, true);
        mindRooms = true;
        if (broke)
            return true;
        // No bomb would leave a way out: it makes for player 1 meanwhile.
        closeIn(here);
        return true;
    }
    // Otherwise it waits where the fewest enemies are likely to come, and moves as they come.
    computerIntent = "guard";
    return saferWalk(here) >= 0;
}

// The bomb our detonation key sets off next: the oldest of ours, when we have the power.
static const Bomb* oldestRemote()
{
    if (!(player2.powerFlags & POWER_DETONATOR))
        return nullptr;
    for (const Bomb* bomb : bombs)
        if (bomb->owner == player2.id)
            return bomb;
    return nullptr;
}

static bool enemyInBlast(const Bomb& bomb)
{
    markTargets(ENEMIES);
    return blastTouchesTarget(bomb.x, bomb.z, bomb.flameLife, bomb.flameCount);
}

// An enemy this near a remote bomb of ours, in walking time, may soon step into its flames.
static const float LURK_SECONDS = 1.0f;

// In a crowd a remote bomb is a post that walls its cell: while an enemy lurks near it waits for
// the enemy to step into its flames; otherwise it goes off and the bomb is ours again.
static bool worthSettingOff(const Bomb& bomb)
{
    return enemyInBlast(bomb) || !enemyBeside(cellOf(bomb.x), cellOf(bomb.z), LURK_SECONDS);
}

static void plan()
{
    path.clear();
    if (!buildGrid())
        return;
    int hx = cellOf(player2.x), hz = cellOf(player2.z);
    if (!inGrid(hx, hz))
        return;
    int here = cellIndex(hx, hz);
    const Strength& s = strengths[computerStrength];
    bool mortal = !(player2.powerFlags & POWER_GOD);
    standSlack = std::max(0.1, speed() / 60.0);
    enemyFollowSteps = s.followSteps;
    predictDanger(NO_PLANNED_BOMB, s.chains, mortal);
    knownDanger = grid.danger;
    knownEnemyTime = grid.enemyTime;
    bool drop = canDrop();
    mindRooms = mortal && crowded();
    if (mindRooms) {
        measureRooms();
        predictEnemyChance();
        stragglers = aliveEnemies() >= CROWD_FOR_NONE ? 0 : 1;
    }

    // First, out of the way of every flame that is due.
    if (mortal && grid.danger[here].from < NO_DANGER) {
        computerIntent = "flee blast";
        flee(here);
        return;
    }
    // An enemy at our post goes up with it, before anything else, as long as we stand clear.
    if (mindRooms && oldestRemote() && enemyInBlast(*oldestRemote())) {
        computerIntent = "spring the trap";
        computerInput.detonate = true;
        path.assign(1, here);
        return;
    }
    // An enemy on its way: a bomb here or a step or two ahead bars the corridor (and may burn it) while
    // there is still time to get clear of it.
    if (s.wary && mortal && drop && !mindRooms && grid.enemyTime[here] < BAR_SECONDS && bar(here, s.chains))
        return;
    // An enemy closing in: a bomb here stops it (and may burn it) if we can get clear of the bomb;
    // otherwise keep away from it.
    if (mortal && grid.enemyTime[here] < ENEMY_REST) {
        if (drop) {
            int rest = escapeFrom(here, s.chains, mortal);
            if (rest >= 0) {
                computerIntent = "bomb enemy";
                computerInput.drop = true;
                takePath(escape, rest);
                return;
            }
        }
        // No sure way out of a bomb here either; still, walling the enemy off may leave a better refuge
        // than running from it.
        if (drop && !mindRooms) {
            double without = 0.0, with = 0.0;
            bestRefuge(here, NO_PLANNED_BOMB, s.chains, without);
            int refuge = bestRefuge(here, bombAt(here), s.chains, with);
            if (refuge >= 0 && with > without) {
                computerIntent = "bar and run";
                computerInput.drop = true;
                takePath(escape, refuge);
                return;
            }
        }
        computerIntent = "flee enemy";
        if (mindRooms && saferWalk(here) >= 0)
            return;
        flee(here);
        return;
    }

    // Clear of everything: a remote bomb of ours can go now. It counted as going off later, so the
    // computer stays put until its next look sees the burst coming.
    if (oldestRemote() && (!mindRooms || worthSettingOff(*oldestRemote()))) {
        computerIntent = "detonate";
        computerInput.detonate = true;
        path.assign(1, here);
        return;
    }

    search(around, here, KEEP_CLEAR, s.lookAhead);
    measureToPlayerOne();

    // A crowd it can see makes every walk a gamble: it holds a guarded spot and thins the crowd first.
    if (quietFrom < 0.0)
        quietFrom = frameTime;
    if (mindRooms && defend(here, drop, s.chains, frameTime - quietFrom))
        return;

    if (drop && playerOneTarget() && bombTargets(PLAYER_ONE, "hunt", 1 << 20, here, s.chains, mortal))
        return;
    if (drop && !enemies.empty() && bombTargets(ENEMIES, "stalk enemy", 3, here, s.chains, mortal))
        return;
    for (int cell : around.order)
        if ((grid.flags[cell] & CELL_POWER_UP) && restful(cell, around.dist[cell]) && wanted(cell)) {
            computerIntent = "power-up";
            takePath(around, cell);
            return;
        }
    // Blocks that keep enemies out are opened last.
    if (drop && bombTargets(QUIET_BLOCKS, "open", 1 << 20, here, s.chains, mortal)) {
        gatesWaitFrom = gatesOnlyFrom = -1.0;
        return;
    }
    if (drop && openGate(here, s.chains, mortal))
        return;
    closeIn(here);
}

// Direction bits that walk the path: line up with the middle of the cell, then step on.
static unsigned steer()
{
    if (path.empty() || grid.width <= 0)
        return 0;
    int hx = cellOf(player2.x), hz = cellOf(player2.z);
    int here = inGrid(hx, hz) ? cellIndex(hx, hz) : -1;
    int target = path.front();
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] == here) {
            target = i + 1 < path.size() ? path[i + 1] : here;
            break;
        }
    double tolerance = stopTolerance();
    double centreX = hx + 0.5, centreZ = hz + 0.5;
    double tx = cellX(target) + 0.5, tz = cellZ(target) + 0.5;
    auto towards = [](double d, unsigned plus, unsigned minus) { return d > 0 ? plus : minus; };
    if (target == here) {
        if (std::fabs(tx - player2.x) > tolerance)
            return towards(tx - player2.x, DIR_POS_X, DIR_NEG_X);
        if (std::fabs(tz - player2.z) > tolerance)
            return towards(tz - player2.z, DIR_POS_Z, DIR_NEG_Z);
        return 0;
    }
    if (cellX(target) != hx) {
        if (std::fabs(centreZ - player2.z) > tolerance)
            return towards(centreZ - player2.z, DIR_POS_Z, DIR_NEG_Z);
        return towards(tx - player2.x, DIR_POS_X, DIR_NEG_X);
    }
    if (std::fabs(centreX - player2.x) > tolerance)
        return towards(centreX - player2.x, DIR_POS_X, DIR_NEG_X);
    return towards(tz - player2.z, DIR_POS_Z, DIR_NEG_Z);
}

void thinkComputer()
{
    computerInput = ComputerInput{0, false, false};
    // Behind an overlay or while dying there is nothing to play.
    if (!computerPlays || !twoPlayerMode || clockPaused || player2.life < 1.0)
        return;
    sinceLook += frameDelta;
    // A jump means a new map or a respawn: the old plan is worthless.
    bool moved = std::fabs(player2.x - lastX) > 1.0 || std::fabs(player2.z - lastZ) > 1.0;
    lastX = player2.x;
    lastZ = player2.z;
    if (moved || path.empty() || sinceLook >= strengths[computerStrength].reaction) {
        sinceLook = 0.0;
        plan();
        if (computerInput.drop)
            quietFrom = frameTime;
    }
    // A held trigger keeps setting the bomb off anew and it never bursts: tap it, one frame down, one up.
    if (computerInput.detonate && triggerHeld)
        computerInput.detonate = false;
    triggerHeld = computerInput.detonate;
    computerInput.moveBits = steer();
}
