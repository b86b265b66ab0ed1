// Equivalence trace: scripted games whose every frame folds the world-state hash and every sound call into one hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum TraceGame {
    TRACE_ONE_PLAYER = 0,   // the shipped maps, one player walking and bombing at random
    TRACE_TWO_PLAYERS = 1,  // the shipped maps, both players
    TRACE_CROWDED = 2,      // a big square maze with hundreds of enemies and bombs set about it
    TRACE_GAME_COUNT = 3,
};

const char* traceGameName(int game);

struct TraceResult {
    uint64_t trace;    // every frame: the sound calls so far, then the world-state hash
    uint64_t console;  // everything the game printed
    long frames;
    long runningFrames;  // frames with the clock going (not paused)
    long soundCalls;
    int mapLoads;
    long kills;     // enemies a flame first hurt
    long exitHits;  // flames on the open exit, five enemies each
    size_t peakEnemies;
    size_t peakFlames;
    size_t peakBombs;
};

// Plays one scripted game for a number of frames in a scratch folder holding its maps; the shipped maps are
// read from mapsDir; the crowded maze is mazeSize cells square. The script draws from its own generator, never the game's. Same inputs, same result.
TraceResult runTraceGame(int game, long frames, const std::string& mapsDir, int mazeSize = 64);
