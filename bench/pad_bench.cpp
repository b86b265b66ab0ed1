// Pad benchmark: the SDL pad layer's start-up and one frame's read of the pads (padRead plus readPads),
// with no pad, one and two virtual pads plugged in.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "input/keys.h"
#include "pad/pad.h"

static void padStartUp(benchmark::State& state)
{
    for (auto _ : state) {
        padInit();
        padClose();
    }
}
BENCHMARK(padStartUp)->Unit(benchmark::kMillisecond);

static void framePadRead(benchmark::State& state)
{
    padInit();
    for (int i = 0; i < state.range(0); ++i)
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    readPads();  // the pads take their slots
    for (auto _ : state)
        readPads();
    while (SDL_NumJoysticks() > 0)
        SDL_JoystickDetachVirtual(0);
    readPads();
    padClose();
}
BENCHMARK(framePadRead)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
