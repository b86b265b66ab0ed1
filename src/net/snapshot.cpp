// World snapshots: taken before every frame of a network game, restored to replay frames with corrected inputs.
#include "net/snapshot.h"

#include <cstring>

#include "ai/opponent.h"
#include "clock/clock.h"
#include "input/keys.h"
#include "world/cells.h"
#include "world/random.h"

template <class T>
static void copyList(const std::list<T*>& list, std::vector<T>& saved)
{
    saved.clear();
    for (const T* record : list)
        saved.push_back(*record);
}

template <class T>
static void restoreList(std::list<T*>& list, const std::vector<T>& saved)
{
    while (list.size() > saved.size()) {
        delete list.back();
        list.pop_back();
    }
    auto it = list.begin();
    for (const T& record : saved) {
        if (it == list.end()) {
            list.push_back(new T(record));
            continue;
        }
        **it = record;
        ++it;
    }
}

void reserveSnapshot(Snapshot& s, size_t records)
{
    s.walls.reserve(records);
    s.blocks.reserve(records);
    s.bombs.reserve(records);
    s.flames.reserve(records);
    s.enemies.reserve(records);
    s.powerUps.reserve(records);
    s.players.reserve(SEAT_COUNT);
    reserveComputerMemory(s.computer, records);
}

void takeSnapshot(Snapshot& s)
{
    copyList(walls, s.walls);
    copyList(blocks, s.blocks);
    copyList(bombs, s.bombs);
    copyList(flames, s.flames);
    copyList(enemies, s.enemies);
    copyList(powerUps, s.powerUps);
    s.players.clear();
    s.players.push_back(player1);
    s.players.push_back(player2);
    s.players.push_back(player3);
    s.players.push_back(player4);
    s.levelExit = levelExit;
    s.camera = camera;
    s.nextActorId = nextActorId;
    s.currentMap = currentMap;
    s.screenState = screenState;
    s.twoPlayerMode = twoPlayerMode;
    s.clockPaused = clockPaused;
    s.randomState = randomState;
    s.secondsPerTick = secondsPerTick;
    s.lastClockValue = lastClockValue;
    s.frameTime = frameTime;
    s.lastFrameTime = lastFrameTime;
    s.frameDelta = frameDelta;
    s.drawnFrameDelta = drawnFrameDelta;
    s.clockStart = clockStart;
    s.frameStepIndex = frameStepIndex;
    s.rateSum = rateSum;
    s.rateCount = rateCount;
    memcpy(s.keys, keys, sizeof keys);
    memcpy(s.specialKeys, specialKeys, sizeof specialKeys);
    memcpy(s.keyPresses, keyPresses, sizeof keyPresses);
    memcpy(s.specialPresses, specialPresses, sizeof specialPresses);
    s.computerPlays = computerPlays;
    s.computerStrength = computerStrength;
    s.computerInput = computerInput;
    s.computer = computerMemory;  // its list keeps its room: no allocation
    s.battleMode = battleMode;
    s.cornerHelp = cornerHelp;
    s.battleSetup = battleSetup;
    s.battleScore = battleScore;
    s.battleSetupRow = battleSetupRow;
    s.versusWinner = versusWinner;
    for (int seat = 0; seat < SEAT_COUNT; ++seat) {
        s.battleSeats[seat] = battleSeats[seat];
        s.seatInput[seat] = seatInput[seat];
    }
}

void restoreSnapshot(const Snapshot& s)
{
    restoreList(walls, s.walls);
    restoreList(blocks, s.blocks);
    restoreList(bombs, s.bombs);
    restoreList(flames, s.flames);
    restoreList(enemies, s.enemies);
    restoreList(powerUps, s.powerUps);
    // Records moved under the index: it reads the lists anew at its next query.
    wallCells.stale = true;
    blockCells.stale = true;
    if (s.players.size() == SEAT_COUNT) {
        player1 = s.players[0];
        player2 = s.players[1];
        player3 = s.players[2];
        player4 = s.players[3];
    }
    levelExit = s.levelExit;
    camera = s.camera;
    nextActorId = s.nextActorId;
    currentMap = s.currentMap;
    screenState = s.screenState;
    twoPlayerMode = s.twoPlayerMode;
    clockPaused = s.clockPaused;
    randomState = s.randomState;
    secondsPerTick = s.secondsPerTick;
    lastClockValue = s.lastClockValue;
    frameTime = s.frameTime;
    lastFrameTime = s.lastFrameTime;
    frameDelta = s.frameDelta;
    drawnFrameDelta = s.drawnFrameDelta;
    clockStart = s.clockStart;
    frameStepIndex = s.frameStepIndex;
    rateSum = s.rateSum;
    rateCount = s.rateCount;
    memcpy(keys, s.keys, sizeof keys);
    memcpy(specialKeys, s.specialKeys, sizeof specialKeys);
    memcpy(keyPresses, s.keyPresses, sizeof keyPresses);
    memcpy(specialPresses, s.specialPresses, sizeof specialPresses);
    computerPlays = s.computerPlays;
    computerStrength = s.computerStrength;
    computerInput = s.computerInput;
    computerMemory = s.computer;
    battleMode = s.battleMode;
    cornerHelp = s.cornerHelp;
    battleSetup = s.battleSetup;
    battleScore = s.battleScore;
    battleSetupRow = s.battleSetupRow;
    versusWinner = s.versusWinner;
    for (int seat = 0; seat < SEAT_COUNT; ++seat) {
        battleSeats[seat] = s.battleSeats[seat];
        seatInput[seat] = s.seatInput[seat];
    }
}
