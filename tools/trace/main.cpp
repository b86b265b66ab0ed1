// Equivalence trace tool: plays the scripted games for many frames and prints each trace with what it covered.
// Usage: kabumi_trace [--reference] [frames per game (default 20000)] [folder of the shipped maps]
// --reference turns the cell index off, so every query walks its whole list as the game once did.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "trace.h"
#include "world/cells.h"

int main(int argc, char** argv)
{
    int arg = 1;
    if (arg < argc && strcmp(argv[arg], "--reference") == 0) {
        useCellIndex = false;
        ++arg;
    }
    long frames = arg < argc ? atol(argv[arg++]) : 20000;
    std::string mapsDir = arg < argc ? argv[arg++] : KABUMI_MAPS_DIR;
    if (frames <= 0 || arg < argc) {
        fprintf(stderr, "usage: %s [--reference] [frames per game > 0] [maps folder]\n", argv[0]);
        return 2;
    }
    printf("cell index %s\n", useCellIndex ? "on" : "off (reference)");
    for (int game = 0; game < TRACE_GAME_COUNT; ++game) {
        auto start = std::chrono::steady_clock::now();
        TraceResult r = runTraceGame(game, frames, mapsDir);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        printf("%-14s frames %ld (%ld running)  trace %016llx  console %016llx  sound calls %ld  map loads %d  "
               "kills %ld  exit hits %ld  peak enemies %zu flames %zu bombs %zu  (%.1f s)\n",
               traceGameName(game), r.frames, r.runningFrames, (unsigned long long)r.trace,
               (unsigned long long)r.console, r.soundCalls, r.mapLoads, r.kills, r.exitHits, r.peakEnemies,
               r.peakFlames, r.peakBombs, seconds);
        fflush(stdout);
    }
    return 0;
}
