// The computer opponent: plays player 2 through his control entries, once per frame update.
#pragma once

#include <cstddef>
#include <vector>

// Everything the computer keeps from one frame to the next (its plan, its timers, what it last saw): the
// one record its choices read and write, which a rollback's snapshot copies as it is. What it works out
// afresh at every look is not in it.
struct ComputerMemory {
    double sinceLook;     // game seconds since its last look at the world
    double lastX, lastZ;  // where it stood at the last frame: a jump means a new map or a respawn
    std::vector<int> path;  // cells from where the plan was made to its goal
    int pathWidth, pathHeight;  // the maze the path's cells are numbered in
    bool triggerHeld;     // whether it held the detonation key in the last frame
    // When this wait for a gate began, and when it first found only gates to open (until it next burns a
    // block); negative when unset.
    double gatesWaitFrom, gatesOnlyFrom;
    double quietFrom;     // since when it has dropped no bomb (negative until its first look)
    const char* intent;   // what it set out to do at its last look, in a few words (for tools that watch it)
};
extern ComputerMemory computerMemory;

// Forgets the plan: a new game or a new map.
void resetComputer();
// Looks at the world as a player sees it and sets computerInput; runs before the keys are read.
void thinkComputer();
// Room for a plan this many cells long, so copying the memory allocates nothing.
void reserveComputerMemory(ComputerMemory& memory, size_t cells);
