// The computer's picture of the maze: cells from the world lists, and the danger windows of blasts and enemies.
#include "ai/grid.h"

#include <algorithm>
#include <cmath>

#include "clock/clock.h"
#include "world/turns.h"
#include "world/world.h"

Grid grid;

// Larger mazes are not thought about at all: the computer then stands still.
static const int MAX_SIDE = 512;
// Flames are tested where each simulation step ends: up to a third of a cell past where they expire.
static const double STEP_OVERSHOOT = 0.34;
// A chained bomb goes off once the flame that lit it has left, and flames live a moment after the burst.
static const float AFTERGLOW = 0.5f;
// Bombs that only the other player's key sets off may go off at once; ours wait until we are clear.
static const double OWN_DETONATOR_DELAY = 1.5;

bool buildGrid(const Actor& self)
{
    int w = 0, h = 0;
    for (const Wall* wall : walls) {
        w = std::max(w, cellOf(wall->x) + 1);
        h = std::max(h, cellOf(wall->z) + 1);
    }
    for (const Block* block : blocks) {
        w = std::max(w, cellOf(block->x) + 1);
        h = std::max(h, cellOf(block->z) + 1);
    }
    w = std::max(w, cellOf(self.x) + 1);
    h = std::max(h, cellOf(self.z) + 1);
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE)
        return false;
    grid.width = w;
    grid.height = h;
    grid.selfId = self.id;
    size_t n = (size_t)w * h;
    grid.flags.assign(n, 0);
    grid.target.assign(n, 0);
    grid.danger.assign(n, Danger{NO_DANGER, -NO_DANGER});

    auto set = [](double x, double z, unsigned char flag) {
        int cx = cellOf(x), cz = cellOf(z);
        if (inGrid(cx, cz))
            grid.flags[cellIndex(cx, cz)] |= flag;
    };
    for (const Wall* wall : walls)
        set(wall->x, wall->z, CELL_WALL);
    for (const Block* block : blocks)
        set(block->x, block->z, CELL_BLOCK);
    for (const Bomb* bomb : bombs)
        set(bomb->x, bomb->z, CELL_BOMB);
    for (const Enemy* enemy : enemies)
        set(enemy->x, enemy->z, CELL_ENEMY);
    // A power-up under a block is hidden from players, so the computer does not know it either.
    for (const PowerUp* powerUp : powerUps) {
        int cx = cellOf(powerUp->x), cz = cellOf(powerUp->z);
        if (inGrid(cx, cz) && !(grid.flags[cellIndex(cx, cz)] & CELL_BLOCK))
            grid.flags[cellIndex(cx, cz)] |= CELL_POWER_UP;
    }
    return true;
}

// Whether a cell with the flag lies within reach of (x, z) on both axes; each such cell goes to found(cx, cz).
template <class F>
static bool flagNear(double x, double z, double reach, unsigned char flag, F found)
{
    bool any = false;
    int cx = cellOf(x), cz = cellOf(z);
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
            int nx = cx + dx, nz = cz + dz;
            if (!inGrid(nx, nz) || !(grid.flags[cellIndex(nx, nz)] & flag))
                continue;
            if (std::fabs(nx + 0.5 - x) < reach && std::fabs(nz + 0.5 - z) < reach) {
                found(nx, nz);
                any = true;
            }
        }
    return any;
}

// Walks one flame's path in small steps and calls mark(cx, cz) for every cell it may burn;
// it stops where a wall or block spends it, burning there still, as in the game.
template <class F>
static void walkFlame(double x, double z, double dirX, double dirZ, double reach, F mark)
{
    // A flame burns within half a cell of its centre; the computer stands up to standSlack off a cell's.
    const double hitReach = 0.5 + grid.standSlack;
    for (double s = 0.0;; s += 0.2) {
        if (s > reach)
            s = reach;
        double px = x + dirX * s, pz = z + dirZ * s;
        int cx = cellOf(px), cz = cellOf(pz);
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                int nx = cx + dx, nz = cz + dz;
                if (inGrid(nx, nz) && std::fabs(nx + 0.5 - px) < hitReach && std::fabs(nz + 0.5 - pz) < hitReach)
                    mark(nx, nz);
            }
        // A block within a whole cell spends the flame and is burnt itself.
        bool spent = flagNear(px, pz, 0.5, CELL_WALL, [](int, int) {}) | flagNear(px, pz, 1.0, CELL_BLOCK, mark);
        if (spent)
            reach = std::min(reach, s + STEP_OVERSHOOT * 0.5);
        if (s >= reach)
            break;
    }
}

template <class F>
static void forEachBlastCell(double x, double z, double reach, int flameCount, F mark)
{
    forEachFlameAngle(flameCount, [&](double angle) { walkFlame(x, z, ruleCos(angle), ruleSin(angle), reach, mark); });
}

// A flame is last tested somewhere within its final frame's flight, and a whole clock tick sooner
// when the sum of frame times rounds past its lifetime: count only on where it surely gets.
static double sureReach(double flameLife)
{
    double frameFlight = 20.0 * std::max(frameDelta, 1.0 / 60);
    return std::max(0.2, flameLife * 20.0 - frameFlight);
}

bool blastTouchesTarget(double x, double z, double flameLife, int flameCount)
{
    bool touched = false;
    forEachBlastCell(x, z, sureReach(flameLife), flameCount, [&](int cx, int cz) {
        if (grid.target[cellIndex(cx, cz)])
            touched = true;
    });
    return touched;
}

bool blastReachesCell(double x, double z, double flameLife, int flameCount, int cx, int cz)
{
    bool reached = false;
    forEachBlastCell(x, z, flameLife * 20.0 + STEP_OVERSHOOT, flameCount, [&](int bx, int bz) {
        reached = reached || (bx == cx && bz == cz);
    });
    return reached;
}

void blastBlocks(double x, double z, double flameLife, int flameCount, std::vector<int>& cells)
{
    cells.clear();
    forEachBlastCell(x, z, flameLife * 20.0 + STEP_OVERSHOOT, flameCount, [&](int cx, int cz) {
        int cell = cellIndex(cx, cz);
        if ((grid.flags[cell] & CELL_BLOCK) && std::find(cells.begin(), cells.end(), cell) == cells.end())
            cells.push_back(cell);
    });
}

static void addDanger(int cx, int cz, float from, float to)
{
    Danger& d = grid.danger[cellIndex(cx, cz)];
    d.from = std::min(d.from, from);
    d.to = std::max(d.to, to);
}

struct Burst {
    double x, z, flameLife;
    int flameCount;
    double time;  // seconds until it goes off
    bool done;
};

static double burstTime(const Bomb& bomb)
{
    if (bomb.fuse < 1000.0)
        return std::max(bomb.fuse, 0.0);
    return bomb.owner == grid.selfId ? OWN_DETONATOR_DELAY : 0.0;
}

// A dying enemy spins where it stands for up to a second and still kills what it touches: the cells
// whose centre lies within a touch of it, give or take how far off a centre the computer may stand.
template <class F>
static void forEachTouchCell(const Enemy& enemy, F mark)
{
    const double reach = 1.0 + grid.standSlack;
    int ex = cellOf(enemy.x), ez = cellOf(enemy.z);
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = ex + dx, cz = ez + dz;
            if (inGrid(cx, cz) && std::fabs(cx + 0.5 - enemy.x) < reach && std::fabs(cz + 0.5 - enemy.z) < reach)
                mark(cellIndex(cx, cz));
        }
}

int enemyFollowSteps = 8;

// An enemy walks a cell in a fifth of a second and turns at random, so it may be anywhere along the
// maze within its walking time; it touches a player whose centre is within a cell of its own. A cell
// d steps from it (counting the one it is heading into as its own) is thus unsafe from (d - 1) fifths
// of a second on. Blocks, walls and bombs stop it (a fresh bomb only once its owner stepped off:
// close enough to count).
static void enemyDanger()
{
    static std::vector<int> depth, queue;
    grid.enemyTime.assign(grid.flags.size(), NO_DANGER);
    for (const Enemy* enemy : enemies) {
        int ex = cellOf(enemy->x), ez = cellOf(enemy->z);
        if (!inGrid(ex, ez))
            continue;
        if (enemy->life < 1.0) {
            forEachTouchCell(*enemy, [](int cell) {
                grid.enemyTime[cell] = 0.0f;
                grid.flags[cell] |= CELL_NEAR_ENEMY;
            });
            continue;
        }
        depth.assign(grid.flags.size(), -1);
        queue.clear();
        depth[cellIndex(ex, ez)] = 0;
        queue.push_back(cellIndex(ex, ez));
        int sx = (enemy->velX > 0) - (enemy->velX < 0), sz = (enemy->velZ > 0) - (enemy->velZ < 0);
        int hx = ex + sx, hz = ez + sz;
        if ((sx || sz) && inGrid(hx, hz) && !(grid.flags[cellIndex(hx, hz)] & CELL_SOLID)) {
            depth[cellIndex(hx, hz)] = 0;
            queue.push_back(cellIndex(hx, hz));
        }
        for (size_t head = 0; head < queue.size(); ++head) {
            int cell = queue[head];
            float t = std::max(0, depth[cell] - 1) * ENEMY_CELL_SECONDS;
            grid.enemyTime[cell] = std::min(grid.enemyTime[cell], t);
            if (depth[cell] <= 1)
                grid.flags[cell] |= CELL_NEAR_ENEMY;
            if (depth[cell] >= enemyFollowSteps)
                continue;
            int cx = cellX(cell), cz = cellZ(cell);
            for (const auto& step : STEPS) {
                int nx = cx + step[0], nz = cz + step[1];
                if (!inGrid(nx, nz))
                    continue;
                int side = cellIndex(nx, nz);
                if (depth[side] >= 0)
                    continue;
                if (grid.flags[side] & CELL_SOLID) {
                    // It cannot step in, but it touches whoever stands there (a ghost in a block, or
                    // the computer still on its own bomb) from the cell beside.
                    if (!(grid.flags[side] & CELL_WALL))
                        grid.enemyTime[side] = std::min(grid.enemyTime[side], depth[cell] * ENEMY_CELL_SECONDS);
                    continue;
                }
                depth[side] = depth[cell] + 1;
                queue.push_back(side);
            }
        }
    }
}

void predictDanger(const PlannedBomb& planned, bool chains, bool enemiesHurt)
{
    static std::vector<Burst> bursts;
    bursts.clear();
    for (const Bomb* bomb : bombs)
        bursts.push_back({bomb->x, bomb->z, bomb->flameLife, bomb->flameCount, burstTime(*bomb), false});
    if (planned.active)
        bursts.push_back({planned.x, planned.z, planned.flameLife, planned.flameCount, planned.fuse, false});

    // Soonest first, so a chain passes its time on to the bombs its flames reach.
    for (size_t round = 0; round < bursts.size(); ++round) {
        Burst* next = nullptr;
        for (Burst& b : bursts)
            if (!b.done && (!next || b.time < next->time))
                next = &b;
        next->done = true;
        float from = (float)next->time - 0.1f;
        float to = (float)(next->time + next->flameLife) + AFTERGLOW;
        forEachBlastCell(next->x, next->z, next->flameLife * 20.0 + STEP_OVERSHOOT, next->flameCount, [&](int cx, int cz) {
            addDanger(cx, cz, from, to);
            if (!chains)
                return;
            for (Burst& other : bursts)
                if (!other.done && cellOf(other.x) == cx && cellOf(other.z) == cz && other.time > next->time)
                    other.time = next->time;
        });
    }

    for (const Flame* flame : flames) {
        double left = flame->lifeTime - (frameTime - flame->startTime);
        if (left < 0.0)
            continue;
        walkFlame(flame->x, flame->z, flame->dirX, flame->dirZ, left * 20.0 + STEP_OVERSHOOT,
                  [&](int cx, int cz) { addDanger(cx, cz, 0.0f, (float)left + AFTERGLOW); });
    }

    if (enemiesHurt)
        enemyDanger();
    else
        grid.enemyTime.assign(grid.flags.size(), NO_DANGER);
}

std::vector<float> enemyChance;

void predictEnemyChance()
{
    // Mass per cell and per way it last walked (+x, -x, +z, -z); an enemy that stands has no way.
    static std::vector<float> mass, next;
    size_t n = grid.flags.size();
    mass.assign(n * 5, 0.0f);
    for (const Enemy* enemy : enemies) {
        int ex = cellOf(enemy->x), ez = cellOf(enemy->z);
        if (enemy->life != 1.0 || !inGrid(ex, ez))
            continue;
        int way = 4;
        if (enemy->velX > 0) way = 0;
        else if (enemy->velX < 0) way = 1;
        else if (enemy->velZ > 0) way = 2;
        else if (enemy->velZ < 0) way = 3;
        mass[cellIndex(ex, ez) * 5 + way] += 1.0f;
    }
    enemyChance.assign(n * (CHANCE_STEPS + 1), 0.0f);
    // A dying one stays put until it is gone: meeting it is certain.
    for (const Enemy* enemy : enemies)
        if (enemy->life < 1.0)
            forEachTouchCell(*enemy, [&](int cell) {
                for (int t = 0; t <= CHANCE_STEPS && t * ENEMY_CELL_SECONDS < enemy->life + 0.1; ++t)
                    enemyChance[t * n + cell] = std::max(enemyChance[t * n + cell], 1.0f);
            });
    for (int t = 0;; ++t) {
        float* now = &enemyChance[t * n];
        for (size_t cell = 0; cell < n; ++cell)
            for (int w = 0; w < 5; ++w)
                now[cell] += mass[cell * 5 + w];
        if (t == CHANCE_STEPS)
            break;
        next.assign(n * 5, 0.0f);
        for (size_t cell = 0; cell < n; ++cell) {
            if (now[cell] == 0.0f)
                continue;  // no enemy can be here yet
            int cx = cellX((int)cell), cz = cellZ((int)cell);
            int open[4], ways = 0;
            for (int w = 0; w < 4; ++w) {
                int nx = cx + STEPS[w][0], nz = cz + STEPS[w][1];
                if (inGrid(nx, nz) && !(grid.flags[cellIndex(nx, nz)] & CELL_SOLID))
                    open[ways++] = w;
            }
            for (int w = 0; w < 5; ++w) {
                float m = mass[cell * 5 + w];
                if (m == 0.0f)
                    continue;
                if (ways == 0) {
                    next[cell * 5 + 4] += m;
                    continue;
                }
                // It keeps its way about twice as often as it takes any other one.
                float total = 0.0f;
                for (int i = 0; i < ways; ++i)
                    total += open[i] == w ? 2.0f : 1.0f;
                for (int i = 0; i < ways; ++i) {
                    int to = cellIndex(cx + STEPS[open[i]][0], cz + STEPS[open[i]][1]);
                    next[to * 5 + open[i]] += m * (open[i] == w ? 2.0f : 1.0f) / total;
                }
            }
        }
        mass.swap(next);
    }
}
