// Computer opponent benchmark: one full look at the world (danger, searches, escape checks) on the largest map.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "ai/opponent.h"
#include "clock/clock.h"
#include "input/keys.h"
#include "sim/drawn_frame.h"
#include "sim/update.h"
#include "sound/samples.h"
#include "world/flow.h"
#include "world/random.h"
#include "world/world.h"

static void step()
{
    // Unlike stepHandClock, every step moves the frame on, even while the game is paused.
    handClock += 1.0 / 60;
    lastFrameTime = frameTime;
    frameTime = lastClockValue = handClock;
    frameDelta = 1.0 / 60;
    updateFrame();
    drawnFrameTimers();
}

// Map 10, the computer at its strongest against a player who walks a fixed pattern, played for the
// given game seconds; then every look is timed at that moment of the game.
static void BM_ComputerLooks(benchmark::State& state)
{
    static bool ready = false;
    if (!ready) {
        if (chdir(KABUMI_GAME_DIR) != 0) {
            state.SkipWithError("no run folder");
            return;
        }
        useHandClock();
        initClock();
        startSound();
        ready = true;
    }
    // The game's own lines would mix with the figures: they go to /dev/null while the game is set up.
    fflush(stdout);
    int console = dup(1);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    twoPlayerMode = true;
    computerPlays = true;
    computerStrength = STRENGTH_HARD;
    resetComputer();
    gameFlow(FLOW_NEW_GAME);
    for (int m = 1; m < 10; ++m)
        gameFlow(FLOW_NEXT_MAP);
    gameFlow(FLOW_RESTART);
    gameFlow(FLOW_CONTINUE);
    int frames = (int)(state.range(0) * 60);
    static const int pattern[4] = {KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_UP};
    randomState = 1;  // every moment is the same game whatever ran before it
    // A game over pauses behind its screen: go on at once. The look is timed with the computer alive.
    for (int f = 0; f < frames || (player2.life != 1.0 && f < frames + 600); ++f) {
        clearKeys();
        specialKeys[pattern[(f / 40) % 4] - 1] = true;
        step();
        if (clockPaused)
            gameFlow(FLOW_CONTINUE);
    }
    clearKeys();
    fflush(stdout);
    dup2(console, 1);
    close(console);
    close(quiet);
    for (auto _ : state)
        thinkComputer();  // at full strength every call is a full look
    state.counters["bombs"] = (double)bombs.size();
    state.counters["enemies"] = (double)enemies.size();
    state.counters["blocks"] = (double)blocks.size();
}
// A fixed count: every look at one moment costs the same, and setting up each moment plays a game.
BENCHMARK(BM_ComputerLooks)->Arg(0)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Iterations(5000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
