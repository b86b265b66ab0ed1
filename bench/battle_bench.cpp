// Battle benchmark: one frame update and its drawn-frame timers on the largest arena with four seats, player 1
// walking a fixed pattern and three computers at the given strength; the hurry-up set early so its falling
// walls are part of what is measured. Rounds follow one another as long as the benchmark runs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "clock/clock.h"
#include "input/keys.h"
#include "sim/drawn_frame.h"
#include "sim/update.h"
#include "sound/samples.h"
#include "world/battle.h"
#include "world/battle_flow.h"
#include "world/flow.h"
#include "world/world.h"

static int frame = 0;

static void step()
{
    handClock += 1.0 / 60;
    lastFrameTime = frameTime;
    frameTime = lastClockValue = handClock;
    frameDelta = clockPaused ? 0.0 : 1.0 / 60;
    // Player 1 walks a square and drops a bomb at each corner.
    const int walk[4] = {KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_UP};
    int leg = (frame / 45) % 4;
    for (int key : walk)
        specialKeys[key - 1] = key == walk[leg] ? HELD_BY_KEYBOARD : 0;
    keys[13] = frame % 45 == 0 ? HELD_BY_KEYBOARD : 0;
    updateFrame();
    drawnFrameTimers();
    ++frame;
    // The next round at once: the benchmark measures rounds, not the screens between them.
    if (screenState == SCREEN_ROUND_END || screenState == SCREEN_MATCH_END)
        screenState == SCREEN_ROUND_END ? nextRound() : startMatch();
}

static void BM_BattleFrame(benchmark::State& state)
{
    static bool ready = false;
    if (!ready) {
        if (chdir(KABUMI_GAME_DIR) != 0) {
            state.SkipWithError("no run folder");
            return;
        }
        useHandClock();
        startSound();
        beginGame();
        ready = true;
    }
    if (arenaCount < 1) {
        state.SkipWithError("no arenas in the run folder");
        return;
    }
    int strength = (int)state.range(0);
    // The largest arena is the last one.
    battleSetup = BattleSetup{{SEAT_KEYS1, SEAT_COMPUTER + strength, SEAT_COMPUTER + strength,
                               SEAT_COMPUTER + strength},
                              9, HURRY_LEAST, arenaCount};
    startMatch();
    frame = 0;
    long rounds = 0, falls = 0;
    int round = battleScore.round;
    for (auto _ : state) {
        step();
        if (battleScore.round != round) {
            ++rounds;
            round = battleScore.round;
        }
        falls = battleScore.cellsFallen > falls ? battleScore.cellsFallen : falls;
    }
    state.counters["rounds"] = (double)rounds;
    state.counters["most walls fallen in a round"] = (double)falls;
    endBattle();
}
BENCHMARK(BM_BattleFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("strength")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
