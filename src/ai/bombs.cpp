// Where the computer drops a bomb: what it means to burn, the best cell with a way out, gates and bars.
#include <algorithm>

#include "ai/look.h"
#include "clock/clock.h"

// Flames of the computer's next bomb.
int flameCount()
{
    return (look.self->powerFlags & POWER_SUPER_BOMBS) ? 20 : 4;
}

PlannedBomb bombAt(int cell)
{
    bool detonator = look.self->powerFlags & POWER_DETONATOR;
    // Our own remote bombs wait until we are clear; count them as going off soon all the same.
    double fuse = detonator ? 1.5 : 3.0;
    return PlannedBomb{true, cellX(cell) + 0.5, cellZ(cell) + 0.5, fuse, look.self->fireRad, flameCount()};
}

// Where to wait out a bomb dropped in the cell, reached through the escape search; -1 when there is no way out.
int escapeFrom(int cell, bool chains, bool mortal)
{
    if (look.mindRooms && letIn(cell) > look.stragglers)
        return -1;
    unsigned char saved = grid.flags[cell];
    grid.flags[cell] |= CELL_BOMB;  // once off it, neither we nor enemies walk over our bomb
    predictDanger(bombAt(cell), chains, mortal);
    search(look.escape, cell, MIND_ALL, 1 << 20);
    int rest = mortal ? nearestRest(look.escape) : cell;
    grid.flags[cell] = saved;
    grid.danger = look.knownDanger;
    grid.enemyTime = look.knownEnemyTime;
    return rest;
}

// Without a sure way out: the refuge farthest from enemies by a way clear of flames, with its margin.
// A bomb planned here walls its cell meanwhile.
int bestRefuge(int here, const PlannedBomb& planned, bool chains, double& margin)
{
    unsigned char saved = grid.flags[here];
    if (planned.active) {
        grid.flags[here] |= CELL_BOMB;
        predictDanger(planned, chains, true);
    }
    search(look.escape, here, MIND_FLAMES, 1 << 20);
    grid.flags[here] = saved;
    int refuge = farthestFromEnemies(look.escape, margin);
    if (planned.active) {
        grid.danger = look.knownDanger;
        grid.enemyTime = look.knownEnemyTime;
    }
    return refuge;
}

bool canDrop()
{
    if (look.self->powerFlags & POWER_UNLIMITED)
        return true;
    int own = 0;
    for (const Bomb* bomb : bombs)
        if (bomb->owner == look.self->id)
            ++own;
    return own < look.self->bombLimit;
}

// Best cell reached by the search from which a bomb would burn a target: nearest first, then the
// one nearer to an opponent (blocks counted), so the blocks it opens lead towards him. -1 when none
// leaves a way out.
static int bestBombCell(bool chains, bool mortal)
{
    const Search& around = look.around;
    int best = -1;
    double bestScore = 1e18;
    int tried = 0;
    for (int cell : around.order) {
        if (!restful(cell, around.dist[cell]))
            continue;
        double x = cellX(cell) + 0.5, z = cellZ(cell) + 0.5;
        if (!blastTouchesTarget(x, z, look.self->fireRad, flameCount()))
            continue;
        // A bomb that would meet a player as his blink ends is as good as a bomb for him.
        if (!sparesReturning(x, z))
            continue;
        double score = around.dist[cell] + 0.5 * std::min(look.toOpponent[cell], 1 << 16);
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

// Whether an enemy may reach a cell beside (x, z) within the given seconds.
bool enemyBeside(int x, int z, float seconds)
{
    for (const auto& step : STEPS)
        if (inGrid(x + step[0], z + step[1]) && grid.enemyTime[cellIndex(x + step[0], z + step[1])] < seconds)
            return true;
    return false;
}

// A block with an enemy behind it, as far as enemies are followed, is a gate: burning it lets the enemy in.
static const float GATE_SECONDS = 1.5f;
// Walking up to a gate walks towards its enemy, who wanders off as often as not. With only gates left it
// goes on closing in on its opponents and burns a gate only where it already stands, once it has found nothing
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

void markTargets(Targets targets)
{
    std::fill(grid.target.begin(), grid.target.end(), 0);
    if (targets == OPPONENTS) {
        for (int i = 0; i < look.opponentCount; ++i) {
            const Actor& opponent = *look.opponents[i];
            if (opponent.life == 1.0 && !(opponent.powerFlags & POWER_GOD))
                markTarget(opponent.x, opponent.z);
        }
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

// Goes to the cell, or drops a bomb and takes the way out when it is already there.
static void bombFrom(int cell, int here, bool chains, bool mortal)
{
    if (cell != here) {
        takePath(look.around, cell);
        return;
    }
    int rest = escapeFrom(here, chains, mortal);
    if (rest < 0)
        return;
    look.held->drop = true;
    takePath(look.escape, rest);
}

// Bombs the targets from the best cell at most reach steps away; false when there is none.
bool bombTargets(Targets targets, const char* intent, int reach, int here, bool chains, bool mortal)
{
    markTargets(targets);
    int cell = bestBombCell(chains, mortal);
    if (cell < 0 || look.around.dist[cell] > reach)
        return false;
    look.memory->intent = intent;
    bombFrom(cell, here, chains, mortal);
    return true;
}

// With only gates left: after a wait, burns the best one if it stands where the bomb goes; after the
// last-resort wait, it goes there to burn it. False when it does neither.
bool openGate(int here, bool chains, bool mortal)
{
    ComputerMemory& memory = *look.memory;
    if (memory.gatesWaitFrom < 0.0)
        memory.gatesWaitFrom = frameTime;
    if (memory.gatesOnlyFrom < 0.0)
        memory.gatesOnlyFrom = frameTime;
    bool lastResort = frameTime - memory.gatesOnlyFrom >= GATE_LAST_RESORT;
    if (!lastResort && frameTime - memory.gatesWaitFrom < GATE_PATIENCE)
        return false;
    markTargets(BLOCKS);
    int cell = bestBombCell(chains, mortal);
    if (cell < 0)
        return false;
    if (cell != here && !lastResort) {
        memory.gatesWaitFrom = -1.0;  // not where the bomb goes: the wait starts anew wherever closing in takes it
        return false;
    }
    memory.intent = "open a gate";
    bombFrom(cell, here, chains, mortal);
    if (look.held->drop)
        memory.gatesWaitFrom = memory.gatesOnlyFrom = -1.0;
    return true;
}

// It may step this far ahead to bar: further off, the enemy is there first.
static const int BAR_STEPS = 2;

// Bars the corridor with a bomb as an enemy comes, at a cell of the last search: the bar may lie a step or
// two ahead, where a bomb leaves a way back that its flames miss. False when no such bomb leaves a way out.
bool barAhead(int here, bool chains)
{
    const Search& around = look.around;
    for (int cell : around.order) {
        int steps = around.dist[cell];
        if (steps > BAR_STEPS)
            break;
        if (grid.enemyTime[cell] >= BAR_SECONDS + arrival(steps) || !sparesReturning(cell) || escapeFrom(cell, chains, true) < 0)
            continue;
        look.memory->intent = "bar the corridor";
        bombFrom(cell, here, chains, true);
        return true;
    }
    return false;
}

// The same with a search of its own, for when the plan has made none yet.
bool bar(int here, bool chains)
{
    search(look.around, here, KEEP_CLEAR, BAR_STEPS);
    return barAhead(here, chains);
}
