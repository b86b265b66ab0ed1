// The computer opponent: plays player 2 in the written modes, or any seat of battle, once per frame update.
#pragma once

#include <cstddef>
#include <vector>

#include "world/battle.h"
#include "world/world.h"

// Everything the computer keeps from one frame to the next (its plan, its timers, what it last saw): the
// one record its choices read and write, which a rollback's snapshot copies as it is. What it works out
// afresh at every look is not in it.
struct ComputerMemory {
    double sinceLook = 1e9;         // game seconds since its last look at the world
    double lastX = 0.0, lastZ = 0.0;  // where it stood at the last frame: a jump means a new map or a respawn
    std::vector<int> path;          // cells from where the plan was made to its goal
    int pathWidth = 0, pathHeight = 0;  // the maze the path's cells are numbered in
    bool triggerHeld = false;       // whether it held the detonation key in the last frame
    // When this wait for a gate began, and when it first found only gates to open (until it next burns a
    // block); negative when unset.
    double gatesWaitFrom = -1.0, gatesOnlyFrom = -1.0;
    double quietFrom = -1.0;        // since when it has dropped no bomb (negative until its first look)
    double hesitation = 0.0;        // battle: seconds it waits beyond its strength's reaction before the next look
    // Until when the walk it set out on stands unless danger or a drop changes it, and whether that walk is a flight.
    double holdUntil = -1.0;
    bool fleeing = false;
    int bombsSeen = 0;              // battle: bombs on the arena at its last look (a new one calls for a look at once)
    const char* intent = "";        // what it set out to do at its last look, in a few words (for tools that watch it)
};
// One memory per seat: the written modes' computer, player 2, keeps its memory in seat 1's.
extern ComputerMemory computerMemories[SEAT_COUNT];
const int PLAYER_TWO_SEAT = 1;

// Forgets every plan: a new game, a new map or a new round.
void resetComputer();
// Looks at the world as a player sees it and sets computerInput for player 2 against player 1; runs before the
// keys are read.
void thinkComputer();
// The computer of a battle seat (SEAT_COMPUTER + strength in battleSetup.seats) looks at the world and says what
// battleSeats[seat] holds in this frame: every other seat still standing is an opponent, every bomb but its own a
// danger. Nothing is held for a seat that is not a computer's, is empty, or behind an overlay.
ComputerInput thinkComputerSeat(int seat);
// Room for a plan this many cells long, so copying the memory allocates nothing.
void reserveComputerMemory(ComputerMemory& memory, size_t cells);
