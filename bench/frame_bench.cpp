// Frame benchmark: updateFrame + drawnFrameTimers on a 64x64 maze with many enemies and live flames.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "clock/clock.h"
#include "input/keys.h"
#include "sim/drawn_frame.h"
#include "sim/update.h"
#include "world/random.h"
#include "world/world.h"

// Every allocation while the clock of the benchmark runs is counted.
static bool countAllocations = false;
static long allocations = 0;

void* operator new(std::size_t size)
{
    if (countAllocations)
        ++allocations;
    void* p = std::malloc(size ? size : 1);
    if (!p)
        std::abort();
    return p;
}

// malloc and free stand behind every new and delete here, so the pairs do match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

const int MAZE = 64;
const int FLAMES = 200;

struct Cell {
    double x, z;
};
static std::vector<Cell> freeCells;

// Border walls, a pillar on every even cell, blocks on about a fifth of the rest.
static void buildMaze()
{
    clearLevel();
    freeCells.clear();
    for (int r = 0; r < MAZE; ++r) {
        for (int c = 0; c < MAZE; ++c) {
            double x = c + 0.5, z = r + 0.5;
            bool border = r == 0 || c == 0 || r == MAZE - 1 || c == MAZE - 1;
            if (border || (r % 2 == 0 && c % 2 == 0))
                addWall(x, z);
            else if (nextRandom() % 5 == 0)
                addBlock(x, z, false);
            else
                freeCells.push_back({x, z});
        }
    }
}

static const Cell& randomCell()
{
    return freeCells[nextRandom() % freeCells.size()];
}

// Brings the enemies and flames back to their counts and mends the blocks, so every frame
// sees the same maze; runs outside the timed part.
static void topUp(size_t enemyCount)
{
    static const double dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (Block* block : blocks)
        block->life = 1.0;
    while (enemies.size() < enemyCount) {
        const Cell& cell = randomCell();
        addEnemy(cell.x, cell.z);
    }
    while (flames.size() < (size_t)FLAMES) {
        const Cell& cell = randomCell();
        const double* d = dirs[nextRandom() % 4];
        addFlame(cell.x, cell.z, d[0], d[1], 1, 1.0e9);
    }
}

static void frameUpdate(benchmark::State& state)
{
    size_t enemyCount = (size_t)state.range(0);
    randomState = 1;
    twoPlayerMode = false;
    clockPaused = false;
    screenState = 0;
    clearKeys();
    buildMaze();
    const Cell& start = freeCells.front();
    player1.x = player1.spawnX = start.x;
    player1.z = player1.spawnZ = start.z;
    player1.life = 1.0;
    player1.powerFlags = POWER_GOD;  // keeps the level running: no deaths, no map loads
    levelExit.x = levelExit.z = -1000.0;
    frameTime = 1000.0;
    frameDelta = 0.016;
    long frames = 0;
    long topUps = 0;
    allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        size_t before = enemies.size() + flames.size();
        topUp(enemyCount);
        topUps += (long)(enemies.size() + flames.size() - before);
        state.ResumeTiming();
        countAllocations = true;
        frameTime += frameDelta;
        updateFrame();
        drawnFrameTimers();
        countAllocations = false;
        ++frames;
    }
    state.counters["enemies"] = (double)enemyCount;
    state.counters["walls"] = (double)walls.size();
    state.counters["blocks"] = (double)blocks.size();
    state.counters["allocs/frame"] = frames ? (double)allocations / frames : 0.0;
    state.counters["refills/frame"] = frames ? (double)topUps / frames : 0.0;
    clearLevel();
}
BENCHMARK(frameUpdate)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
