// Equivalence trace tool: plays the scripted games for many frames and prints each trace with what it covered.
// Usage: kabumi_trace [frames per game (default 20000)] [folder of the shipped maps]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "trace.h"

int main(int argc, char** argv)
{
    long frames = argc > 1 ? atol(argv[1]) : 20000;
    std::string mapsDir = argc > 2 ? argv[2] : KABUMI_MAPS_DIR;
    if (frames <= 0) {
        fprintf(stderr, "usage: %s [frames per game > 0] [maps folder]\n", argv[0]);
        return 2;
    }
    for (int game = 0; game < TRACE_GAME_COUNT; ++game) {
        auto start = std::chrono::steady_clock::now();
        TraceResult r = runTraceGame(game, frames, mapsDir);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        printf("%-14s frames %ld (%ld running)  trace %016llx  console %016llx  sound calls %ld  map loads %d  "
               "peak enemies %zu flames %zu bombs %zu  (%.1f s)\n",
               traceGameName(game), r.frames, r.runningFrames, (unsigned long long)r.trace, (unsigned long long)r.console,
               r.soundCalls, r.mapLoads, r.peakEnemies, r.peakFlames, r.peakBombs, seconds);
        fflush(stdout);
    }
    return 0;
}
