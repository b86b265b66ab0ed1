// The computer opponent: plays player 2 through his control entries, once per frame update.
#pragma once

#include <cstddef>
#include <vector>

// What it set out to do at its last look, in a few words (for tools that watch it).
extern const char* computerIntent;

// Forgets the plan: a new game or a new map.
void resetComputer();
// Looks at the world as a player sees it and sets computerInput; runs before the keys are read.
void thinkComputer();

// Everything the computer keeps from one frame to the next (its plan, its timers, what it last saw), so a
// rollback can put it back with the world. What it works out afresh at every look is not in it.
struct ComputerMemory {
    double sinceLook, lastX, lastZ;
    std::vector<int> path;
    bool triggerHeld;
    double gatesWaitFrom, gatesOnlyFrom, quietFrom;
    const char* intent;
    int gridWidth, gridHeight;
    double standSlack;
};
// Room for a plan this many cells long, so saving allocates nothing.
void reserveComputerMemory(ComputerMemory& memory, size_t cells);
// Copies into memory's own list (no allocation once it has the room), and back.
void saveComputer(ComputerMemory& memory);
void restoreComputer(const ComputerMemory& memory);
