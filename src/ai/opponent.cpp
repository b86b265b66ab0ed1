// The computer opponent: each look's order of choices (flee, bar, bomb, collect, open, close in), and each frame's controls.
#include "ai/opponent.h"

#include <algorithm>
#include <cmath>

#include "ai/battle_look.h"
#include "ai/look.h"
#include "clock/clock.h"

ComputerMemory computerMemories[SEAT_COUNT];

const Strength strengths[STRENGTH_COUNT] = {
    {0.30, 6, false, false, 8},
    {0.20, 10, true, true, 14},
    {0.0, 1 << 20, true, true, 14},
};

// Against player 1 alone, hard takes the risks normal will not: looking at every frame, it gets away in time
// without the margins, and the margins kept it waiting while player 1 was there for the taking.
const Strength duelStrengths[STRENGTH_COUNT] = {
    {0.30, 6, false, false, 8},
    {0.20, 10, true, true, 14},
    {0.0, 1 << 20, true, false, 14},
};

ComputerLook look;

static void forget(ComputerMemory& memory)
{
    memory.sinceLook = 1e9;
    memory.path.clear();
    memory.triggerHeld = false;
    memory.gatesWaitFrom = memory.gatesOnlyFrom = -1.0;
    memory.quietFrom = -1.0;
    memory.hesitation = 0.0;
    memory.holdUntil = -1.0;
    memory.fleeing = false;
    memory.bombsSeen = 0;
}

void resetComputer()
{
    for (ComputerMemory& memory : computerMemories)
        forget(memory);
    computerInput = ComputerInput{0, false, false};
}

void reserveComputerMemory(ComputerMemory& memory, size_t cells)
{
    memory.path.reserve(cells);
}

bool wanted(int cell)
{
    for (const PowerUp* powerUp : powerUps)
        if (cellOf(powerUp->x) == cellX(cell) && cellOf(powerUp->z) == cellZ(cell))
            return powerUp->kind != KIND_SPEED_DOWN;  // slower is never better
    return false;
}

static void plan()
{
    ComputerMemory& memory = *look.memory;
    ComputerInput& held = *look.held;
    const Actor& self = *look.self;
    memory.path.clear();
    look.forced = false;
    if (!buildGrid(self))
        return;
    memory.pathWidth = grid.width;
    memory.pathHeight = grid.height;
    int hx = cellOf(self.x), hz = cellOf(self.z);
    if (!inGrid(hx, hz))
        return;
    int here = cellIndex(hx, hz);
    const Strength& s = *look.strength;
    bool mortal = !(self.powerFlags & POWER_GOD);
    grid.standSlack = std::max(0.1, speed() / 60.0);
    enemyFollowSteps = s.followSteps;
    // In battle every strength sees a bomb set off by another's flames: a chain there kills as surely as a fuse.
    bool chains = s.chains || battleMode;
    predictDanger(NO_PLANNED_BOMB, chains, mortal);
    // In battle the hurry-up's walls are as sure a danger as any flame.
    if (battleMode)
        readFallingWalls(look.level);
    look.knownDanger = grid.danger;
    look.knownEnemyTime = grid.enemyTime;
    bool drop = canDrop();
    look.mindRooms = mortal && crowded();
    if (look.mindRooms) {
        measureRooms();
        predictEnemyChance();
        look.stragglers = aliveEnemies() >= CROWD_FOR_NONE ? 0 : 1;
    }

    // First, out of the way of every flame that is due.
    if (mortal && grid.danger[here].from < NO_DANGER) {
        memory.intent = "flee blast";
        look.forced = true;
        flee(here);
        return;
    }
    // An enemy at our post goes up with it, before anything else, as long as we stand clear.
    if (look.mindRooms && oldestRemote() && enemyInBlast(*oldestRemote())) {
        memory.intent = "spring the trap";
        held.detonate = true;
        memory.path.assign(1, here);
        return;
    }
    // An enemy on its way: a bomb here or a step or two ahead bars the corridor (and may burn it) while
    // there is still time to get clear of it.
    if (s.wary && mortal && drop && !look.mindRooms && grid.enemyTime[here] < BAR_SECONDS && bar(here, chains))
        return;
    // An enemy closing in: a bomb here stops it (and may burn it) if we can get clear of the bomb;
    // otherwise keep away from it.
    if (mortal && grid.enemyTime[here] < ENEMY_REST) {
        look.forced = true;
        // Even against an enemy, no bomb greets a player as he comes back: it runs instead.
        drop = drop && sparesReturning(here);
        if (drop) {
            int rest = escapeFrom(here, chains, mortal);
            if (rest >= 0) {
                memory.intent = "bomb enemy";
                held.drop = true;
                takePath(look.escape, rest);
                return;
            }
        }
        // No sure way out of a bomb here either; still, walling the enemy off may leave a better refuge
        // than running from it.
        // In a crowd too, as long as the bomb lets in no more than a bomb may.
        if (drop && (!look.mindRooms || letIn(here) <= look.stragglers)) {
            double without = 0.0, with = 0.0;
            bestRefuge(here, NO_PLANNED_BOMB, chains, without);
            int refuge = bestRefuge(here, bombAt(here), chains, with);
            if (refuge >= 0 && with > without) {
                memory.intent = "bar and run";
                held.drop = true;
                takePath(look.escape, refuge);
                return;
            }
        }
        memory.intent = "flee enemy";
        if (look.mindRooms && saferWalk(here) >= 0)
            return;
        flee(here);
        return;
    }

    // Clear of everything: a remote bomb of ours can go now. It counted as going off later, so the
    // computer stays put until its next look sees the burst coming.
    if (oldestRemote() && (!look.mindRooms || worthSettingOff(*oldestRemote()))) {
        memory.intent = "detonate";
        held.detonate = true;
        memory.path.assign(1, here);
        return;
    }

    search(look.around, here, KEEP_CLEAR, s.lookAhead);
    measureToOpponents();

    // A crowd it can see makes every walk a gamble: it holds a guarded spot and thins the crowd first.
    if (memory.quietFrom < 0.0)
        memory.quietFrom = frameTime;
    if (look.mindRooms && defend(here, drop, chains, frameTime - memory.quietFrom))
        return;

    if (drop && opponentTarget() && bombTargets(OPPONENTS, "hunt", 1 << 20, here, chains, mortal))
        return;
    if (drop && !enemies.empty() && bombTargets(ENEMIES, "stalk enemy", 3, here, chains, mortal))
        return;
    for (int cell : look.around.order)
        if ((grid.flags[cell] & CELL_POWER_UP) && restful(cell, look.around.dist[cell]) && wanted(cell)) {
            memory.intent = "power-up";
            takePath(look.around, cell);
            return;
        }
    // Blocks that keep enemies out are opened last.
    if (drop && bombTargets(QUIET_BLOCKS, "open", 1 << 20, here, chains, mortal)) {
        memory.gatesWaitFrom = memory.gatesOnlyFrom = -1.0;
        return;
    }
    if (drop && openGate(here, chains, mortal))
        return;
    closeIn(here);
}

// A flight holds this long (game seconds) once chosen: looking afresh at every frame, a quick computer would turn
// back and forth on the edge of the threshold (an enemy just near enough to flee, just far enough to close in).
static const double HOLD_SECONDS = 0.5;

// Whether the walk of the last look still leads somewhere from here by cells where nothing it minds is due,
// to a cell it may still stay in. A flight that has arrived holds there too: turning back at once would only
// meet what it fled.
static bool stillSafe(const std::vector<int>& path, int width, int height, bool fleeing)
{
    if (width != grid.width || height != grid.height)
        return false;
    int hx = cellOf(look.self->x), hz = cellOf(look.self->z);
    if (!inGrid(hx, hz))
        return false;
    size_t at = std::find(path.begin(), path.end(), cellIndex(hx, hz)) - path.begin();
    if (at >= path.size() || (at + 1 == path.size() && !fleeing))
        return false;  // off the way, or arrived where it meant to act: time for a new goal
    for (size_t i = at + 1; i < path.size(); ++i)
        if (!walkable(path[i], false) || !passable(path[i], (int)(i - at), true))
            return false;
    return restful(path.back(), (int)(path.size() - 1 - at));
}

// After a look: a flight set out on earlier stands while it is young and safe, unless this look drops or sets off a
// bomb; any other walk gives way to what the look chose.
static void holdCourse(ComputerMemory& memory, const ComputerInput& held, const std::vector<int>& before,
                       int beforeWidth, int beforeHeight, const char* beforeIntent)
{
    bool fresh = held.drop || held.detonate || !memory.fleeing || frameTime >= memory.holdUntil ||
                 before.empty() || !stillSafe(before, beforeWidth, beforeHeight, memory.fleeing);
    if (fresh) {
        memory.holdUntil = frameTime + HOLD_SECONDS;
        memory.fleeing = look.forced;
        return;
    }
    memory.path = before;
    memory.pathWidth = beforeWidth;
    memory.pathHeight = beforeHeight;
    memory.intent = beforeIntent;
}

// One look, when it is due, and the frame's controls, for the computer that plays `self` with the given memory
// and strength against the opponents set in the look: in a duel against player 1 (the written modes) by the duel's
// strengths and holding to its flights, in battle by the battle's.
static void think(Actor& self, ComputerMemory& memory, int strength, ComputerInput& held, bool duel)
{
    look.self = &self;
    look.memory = &memory;
    look.held = &held;
    look.level = strength;
    look.strength = duel ? &duelStrengths[strength] : &strengths[strength];
    memory.sinceLook += frameDelta;
    // A jump means a new map or a respawn: the old plan is worthless.
    bool moved = std::fabs(self.x - memory.lastX) > 1.0 || std::fabs(self.z - memory.lastZ) > 1.0;
    memory.lastX = self.x;
    memory.lastZ = self.z;
    // In battle a bomb dropped or gone changes every way out: whoever hears it looks again at once.
    bool bombsChanged = battleMode && (int)bombs.size() != memory.bombsSeen;
    if (moved || bombsChanged || memory.path.empty() ||
        memory.sinceLook >= look.strength->reaction + memory.hesitation) {
        memory.sinceLook = 0.0;
        if (battleMode) {
            memory.bombsSeen = (int)bombs.size();
            memory.hesitation = drawHesitation(strength);
        }
        // The walk it was on, in case it holds to it (kept between looks to spare allocations).
        static std::vector<int> before;
        before = memory.path;
        int beforeWidth = memory.pathWidth, beforeHeight = memory.pathHeight;
        const char* beforeIntent = memory.intent;
        plan();
        if (duel && !moved)
            holdCourse(memory, held, before, beforeWidth, beforeHeight, beforeIntent);
        if (held.drop)
            memory.quietFrom = frameTime;
    }
    // It taps the key as a player does, one frame down and one up: each press sets off the one bomb a look
    // chose (held, the key sets off the next bomb every second frame).
    if (held.detonate && memory.triggerHeld)
        held.detonate = false;
    memory.triggerHeld = held.detonate;
    held.moveBits = steer();
}

void thinkComputer()
{
    computerInput = ComputerInput{0, false, false};
    // Behind an overlay or while dying there is nothing to play.
    if (!computerPlays || !twoPlayerMode || clockPaused || player2.life < 1.0)
        return;
    // Player 1 comes back on his start cell after every death but the last.
    look.opponents[0] = &player1;
    look.opponentReturns[0] = true;
    look.opponentCount = 1;
    think(player2, computerMemories[PLAYER_TWO_SEAT], computerStrength, computerInput, true);
}

ComputerInput thinkComputerSeat(int seat)
{
    ComputerInput held = {0, false, false};
    if (seat < 0 || seat >= SEAT_COUNT || !battleSeats[seat])
        return held;
    int kind = battleSetup.seats[seat];
    Actor& self = *battleSeats[seat];
    if (kind < SEAT_COMPUTER || kind >= SEAT_COMPUTER + STRENGTH_COUNT || clockPaused || self.life < 1.0)
        return held;
    look.opponentCount = 0;
    for (int other = 0; other < SEAT_COUNT; ++other) {
        const Actor* opponent = battleSeats[other];
        if (other == seat || !opponent || opponent == &self || opponent->life < 0.0)
            continue;
        // Only a player with a life to spare comes back on his start cell.
        look.opponents[look.opponentCount] = opponent;
        look.opponentReturns[look.opponentCount] = opponent->lives > 0;
        ++look.opponentCount;
    }
    think(self, computerMemories[seat], kind - SEAT_COMPUTER, held, false);
    return held;
}
