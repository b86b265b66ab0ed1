// kabumi_follow FILE: for each line read on standard input, replays the frames FILE has gained since (a game
// that kabumi-demo is recording) and prints the world as one JSON line. The corpus player steers by it.
// Run it in the game's run folder; the replayed game's console goes to standard error.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "clock/clock.h"
#include "demo/recording.h"
#include "demo/replay.h"
#include "world/world.h"

static FILE* out;

static void actor(const char* name, const Actor& a)
{
    fprintf(out, "\"%s\":{\"x\":%.4f,\"z\":%.4f,\"life\":%.4f,\"lives\":%d,\"bombLimit\":%d,\"fireRad\":%.4f,"
                 "\"powerFlags\":%u},",
            name, a.x, a.z, a.life, a.lives, a.bombLimit, a.fireRad, a.powerFlags);
}

template <class T, class F>
static void list(const char* name, const std::list<T*>& items, F fields)
{
    fprintf(out, "\"%s\":[", name);
    bool first = true;
    for (const T* item : items) {
        fprintf(out, first ? "[" : ",[");
        fields(*item);
        fprintf(out, "]");
        first = false;
    }
    fprintf(out, "],");
}

static void printWorld(int frames, bool ended)
{
    fprintf(out, "{\"frames\":%d,\"ended\":%s,\"screen\":%d,\"paused\":%s,\"map\":%d,\"two\":%s,", frames,
            ended ? "true" : "false", screenState, clockPaused ? "true" : "false", currentMap,
            twoPlayerMode ? "true" : "false");
    actor("p1", player1);
    actor("p2", player2);
    list("walls", walls, [](const Wall& w) { fprintf(out, "%.1f,%.1f", w.x, w.z); });
    list("blocks", blocks, [](const Block& b) { fprintf(out, "%.1f,%.1f,%.3f", b.x, b.z, b.life); });
    list("bombs", bombs, [](const Bomb& b) {
        fprintf(out, "%.1f,%.1f,%.3f,%d,%.3f", b.x, b.z, b.fuse, b.owner, b.flameLife);
    });
    list("flames", flames, [](const Flame& f) { fprintf(out, "%.3f,%.3f", f.x, f.z); });
    list("enemies", enemies, [](const Enemy& e) { fprintf(out, "%.3f,%.3f,%.3f", e.x, e.z, e.life); });
    list("powerUps", powerUps, [](const PowerUp& p) { fprintf(out, "%.1f,%.1f,%d", p.x, p.z, p.kind); });
    fprintf(out, "\"exit\":[%.1f,%.1f,%s]}\n", levelExit.x, levelExit.z, levelExit.open ? "true" : "false");
    fflush(out);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: kabumi_follow FILE (then one line on standard input per look)\n");
        return 2;
    }
    out = fdopen(dup(1), "w");
    dup2(2, 1);
    Recording recordings[2];
    int current = 0;
    bool started = false;
    std::string line;
    int c;
    while ((c = getchar()) != EOF) {
        if (c != '\n')
            continue;
        Recording& r = recordings[current];
        ReadResult result = readRecordingFile(argv[1], r);
        // The recorder puts the file in place once the game's start-up is in it: until then, nothing to see.
        if (!started && access(argv[1], F_OK) != 0 && errno == ENOENT) {
            printWorld(0, false);
            continue;
        }
        if (result.status != READ_OK) {
            fprintf(stderr, "kabumi_follow: %s: %s\n", argv[1], result.message.c_str());
            return 2;
        }
        if (!started && !r.frameEnds.empty()) {
            beginReplay(r, true);
            startHeadless();
            endReplayStartUp();
            started = true;
        } else if (started) {
            followReplay(r);
        }
        bool more = started;
        while (more)
            more = replayFrame(drawHeadless);
        // The engine keeps a pointer to the recording it runs: the next read goes into the other one.
        current = 1 - current;
        printWorld(started ? replaySummary().frames : 0, r.complete);
    }
    return 0;
}
