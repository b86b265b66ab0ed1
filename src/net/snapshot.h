// World snapshots for rollback: every simulated record, flag, key entry and clock value, copied without allocating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ai/opponent.h"
#include "world/battle.h"
#include "world/camera.h"
#include "world/world.h"

// Records are copied by value into lists that keep their room, so taking one allocates nothing once the
// lists have grown to the largest map (reserveSnapshot does that up front).
struct Snapshot {
    std::vector<Wall> walls;
    std::vector<Block> blocks;
    std::vector<Bomb> bombs;
    std::vector<Flame> flames;
    std::vector<Enemy> enemies;
    std::vector<PowerUp> powerUps;
    std::vector<Actor> players;  // players 1 to 4 (a list: an Actor made here would draw an id)
    Exit levelExit;
    Camera camera;
    int nextActorId, currentMap, screenState;
    bool twoPlayerMode, clockPaused;
    uint32_t randomState;
    double secondsPerTick, lastClockValue, frameTime, lastFrameTime, frameDelta, drawnFrameDelta;
    int64_t clockStart;
    int frameStepIndex;
    double rateSum;
    int rateCount;
    unsigned char keys[256], specialKeys[256];
    bool keyPresses[256], specialPresses[256];  // command key presses not yet handled
    bool computerPlays;
    int computerStrength;
    ComputerInput computerInput;
    ComputerMemory computer;  // the computer's memory (plan, timers, what it last saw), when it plays player 2
    // Battle: its flag, setup, score, seats and what the computer and pad seats hold; corner help.
    bool battleMode, cornerHelp;
    BattleSetup battleSetup;
    BattleScore battleScore;
    int battleSetupRow, versusWinner;
    Actor* battleSeats[SEAT_COUNT];
    ComputerInput seatInput[SEAT_COUNT];
};

// Room for this many records in each list.
void reserveSnapshot(Snapshot& snapshot, size_t records);
void takeSnapshot(Snapshot& snapshot);
// Puts the world back as it was: list records are overwritten in place, added or deleted only where the
// counts differ; the cell indexes are rebuilt at their next query.
void restoreSnapshot(const Snapshot& snapshot);
