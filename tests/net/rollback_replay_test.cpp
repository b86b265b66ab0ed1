// Rollback over the recorded games: every frame is played, then the world is restored eight frames back and
// those frames are played again; every checksum and console line of the second run must equal the first.
// Usage: net_rollback_replay RECORDING (run in the run folder: the game loads its maps; one game a process,
// as the recorded game started in a fresh one)

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "demo/console.h"
#include "demo/recording.h"
#include "demo/replay.h"
#include "input/keys.h"
#include "net/rollback.h"
#include "net/snapshot.h"
#include "render/render.h"
#include "sim/frame_steps.h"
#include "world/state_hash.h"
#include "world/world.h"

struct FramePlay {
    size_t begin, end;             // the frame's records
    std::vector<int64_t> readings;  // its clock readings, in order
};

static const Recording* recording;
static std::vector<FramePlay> frames;
static const FramePlay* playing;
static size_t readAt;
static int64_t lastReading;
static int64_t frequencyTicks = 1000000;
static bool quitSeen;
static int failures;

static bool replayedFrequency(int64_t* ticksPerSecond)
{
    *ticksPerSecond = frequencyTicks;
    return true;
}

static int64_t replayedRead()
{
    if (playing && readAt < playing->readings.size())
        lastReading = playing->readings[readAt++];
    return lastReading;
}

static void quitHere(int)
{
    quitSeen = true;
    clearKeys();
}

static void fail(const char* path, size_t frame, const char* what)
{
    if (++failures <= 10)
        fprintf(stderr, "%s: frame %zu: %s\n", path, frame, what);
}

// Runs one frame's callbacks; the recorded checksum is compared on the first run only.
static void play(const char* path, size_t k, bool first)
{
    const FramePlay& f = frames[k];
    playing = &f;
    readAt = 0;
    for (size_t i = f.begin; i < f.end && !quitSeen; ++i) {
        const Record& r = recording->records[i];
        switch (r.type) {
        case REC_KEY_DOWN: keyDown((unsigned char)r.a, 0, 0); break;
        case REC_KEY_UP: keyUp((unsigned char)r.a, 0, 0); break;
        case REC_SPECIAL_DOWN: specialDown((int)r.a, 0, 0); break;
        case REC_SPECIAL_UP: specialUp((int)r.a, 0, 0); break;
        case REC_UPDATE: updateDrawnFrame(); break;
        case REC_DISPLAY: drawHeadless(); break;
        case REC_CHECKSUM:
            if (first && worldStateHash() != r.checksum)
                fail(path, k, "the recorded checksum differs on the first run");
            break;
        case REC_MOUSE: mouseButton((int)r.a, (int)r.b, (int)r.c, (int)r.d); break;
        case REC_MOTION: mouseMotion((int)r.a, (int)r.b); break;
        default: break;
        }
    }
    playing = nullptr;
}

static bool checkRecording(const char* path)
{
    Recording r;
    ReadResult read = readRecordingFile(path, r);
    if (read.status != READ_OK || r.frameEnds.empty()) {
        fprintf(stderr, "%s: not a readable recording\n", path);
        return false;
    }
    recording = &r;
    frames.clear();
    size_t begin = 0;
    for (size_t end : r.frameEnds) {
        FramePlay f{begin, end, {}};
        for (size_t i = begin; i < end; ++i) {
            if (r.records[i].type == REC_CLOCK)
                f.readings.push_back(r.records[i].a);
            if (r.records[i].type == REC_FREQUENCY)
                frequencyTicks = r.records[i].b;
        }
        frames.push_back(f);
        begin = end + 1;
    }
    quitSeen = false;
    lastReading = 0;
    clockCounter = ClockCounter{replayedFrequency, replayedRead};
    endProcess = quitHere;
    teeConsole(false);
    playing = &frames[0];
    readAt = 0;
    startHeadless();
    playing = nullptr;
    takeConsole();

    // The world before each frame, and each frame's checksum and console text on its first run.
    static Snapshot before[FRAME_RING];
    std::vector<uint64_t> hashes(frames.size());
    std::vector<std::string> texts(frames.size());
    int failedBefore = failures;
    size_t played = 0, replayed = 0;
    for (size_t k = 1; k < frames.size() && !quitSeen; ++k) {
        takeSnapshot(before[k % FRAME_RING]);
        play(path, k, true);
        hashes[k] = worldStateHash();
        texts[k] = takeConsole();
        ++played;
        if (quitSeen || k < (size_t)ROLLBACK_WINDOW)
            continue;
        size_t from = k + 1 - ROLLBACK_WINDOW;
        restoreSnapshot(before[from % FRAME_RING]);
        for (size_t j = from; j <= k; ++j) {
            play(path, j, false);
            ++replayed;
            if (worldStateHash() != hashes[j])
                fail(path, j, "the world differs when the frame is played again after a rollback");
            if (takeConsole() != texts[j])
                fail(path, j, "the console output differs when the frame is played again after a rollback");
        }
    }
    setConsoleKeeping(false);
    clearLevel();
    setConsoleKeeping(true);
    fprintf(stderr, "%s: %zu frames played, %zu played again after rollbacks, %s\n", path, played, replayed,
            failures == failedBefore ? "all the same" : "DIFFERENT");
    return failures == failedBefore;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: net_rollback_replay RECORDING\n");
        return 2;
    }
    return checkRecording(argv[1]) ? 0 : 1;
}
