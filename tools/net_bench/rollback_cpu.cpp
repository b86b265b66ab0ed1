// Processor time of a network game's frame in the worst case the window allows: on map 10, every new frame
// first restores the world 7 frames back and plays those again (8 frames in all), as when the other side's
// input always arrives 7 frames late and always differs from the prediction. Drawing is left out: a frame
// draws once whatever it replays. Run in the run folder. Usage: kabumi_net_rollback_cpu [FRAMES]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "demo/replay.h"
#include "net/net_frames.h"
#include "net/rollback.h"
#include "world/world.h"

static Rollback session;
static const int LATE = ROLLBACK_WINDOW - 1;

static double cpuNow()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

// Player 1 moves to map 10 (nine presses of Page Up), starts it, then wanders and drops bombs.
static NetInput playerOne(int frame)
{
    if (frame >= 2 && frame < 20 && frame % 2 == 0)
        return INPUT_NEXT_MAP;
    // Starts the map, and continues after a death: a paused game would cost next to nothing.
    if (frame == 24 || (frame > 24 && clockPaused && frame % 30 == 0))
        return INPUT_PAUSE;
    static const NetInput ways[4] = {INPUT_RIGHT, INPUT_DOWN, INPUT_LEFT, INPUT_UP};
    NetInput input = ways[(frame / 40) % 4];
    if (frame % 50 < 3)
        input |= INPUT_BOMB;
    return input;
}

// Player 2 changes his held way every frame, so the prediction (his last one) is always wrong.
static NetInput playerTwo(int frame)
{
    return frame % 2 ? INPUT_LEFT : INPUT_UP;
}

int main(int argc, char** argv)
{
    int frames = argc > 1 ? atoi(argv[1]) : 3000;
    // The game's lines would bury the figures: they go nowhere, the figures to standard error.
    int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0)
        dup2(devNull, 1);
    startNetFrames();
    startHeadless();
    beginNetFrames("bench");
    startRollback(session, 0, runNetFrame, confirmNetFrame);
    std::vector<double> costs;
    long long replayedBefore = 0;
    for (int f = 0; f < frames; ++f) {
        addLocalInput(session, playerOne(f));
        if (f >= LATE) {
            NetInput late = playerTwo(f - LATE);
            addRemoteInputs(session, (uint32_t)(f - LATE), &late, 1);
        }
        double start = cpuNow();
        advanceRollback(session);
        double spent = cpuNow() - start;
        // Measured once map 10 is under way, while it is not paused, and every frame replays the full window.
        if (f > 60 && currentMap == 10 && !clockPaused)
            costs.push_back(spent);
        if (f == 60)
            replayedBefore = session.stats.replayedFrames;
    }
    if (costs.empty() || currentMap != 10) {
        fprintf(stderr, "kabumi_net_rollback_cpu: map 10 was not reached (map %d)\n", currentMap);
        return 1;
    }
    std::sort(costs.begin(), costs.end());
    double sum = 0.0;
    for (double c : costs)
        sum += c;
    long long replayed = session.stats.replayedFrames - replayedBefore;
    fprintf(stderr, "map %d, %zu frames each replaying %.1f frames before running its own: %.3f ms a frame on average, "
           "%.3f ms at the 99th percentile, %.3f ms at most\n",
           currentMap, costs.size(), (double)replayed / (frames - 61), sum / costs.size() * 1000.0,
           costs[costs.size() * 99 / 100] * 1000.0, costs.back() * 1000.0);
    return 0;
}
