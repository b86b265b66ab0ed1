// Rollback over the recorded games and over games against the computer: every frame is played, then the world
// is restored eight frames back and those frames are played again; every checksum and console line of the
// second run must equal the first, and taking a snapshot must allocate nothing.
// Usage: net_rollback_replay RECORDING, or net_rollback_replay --computer STRENGTH SEED FRAMES (a scripted game
// of player 1 against the computer at strength 0, 1 or 2). Run in the run folder: the game loads its maps;
// one game a process, as the recorded game started in a fresh one.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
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

// Every allocation of the process is counted: taking a snapshot must make none.
static size_t allocations;

void* operator new(size_t size)
{
    ++allocations;
    if (void* p = malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    free(p);
}

void operator delete(void* p, size_t) noexcept
{
    free(p);
}

// Plays frames 1 to count - 1, and after each restores the world eight frames back and plays those again.
template <class Play>
static bool rollEveryFrame(const char* path, size_t count, Play playFrame)
{
    // The world before each frame, and each frame's checksum and console text on its first run.
    static Snapshot before[FRAME_RING];
    for (Snapshot& s : before)
        reserveSnapshot(s, 1024);
    std::vector<uint64_t> hashes(count);
    std::vector<std::string> texts(count);
    int failedBefore = failures;
    size_t played = 0, replayed = 0;
    for (size_t k = 1; k < count && !quitSeen; ++k) {
        size_t allocatedBefore = allocations;
        takeSnapshot(before[k % FRAME_RING]);
        if (allocations != allocatedBefore)
            fail(path, k, "taking the snapshot allocated memory");
        playFrame(k, true);
        hashes[k] = worldStateHash();
        texts[k] = takeConsole();
        ++played;
        if (quitSeen || k < (size_t)ROLLBACK_WINDOW)
            continue;
        size_t from = k + 1 - ROLLBACK_WINDOW;
        restoreSnapshot(before[from % FRAME_RING]);
        for (size_t j = from; j <= k; ++j) {
            playFrame(j, false);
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

    return rollEveryFrame(path, frames.size(), [path](size_t k, bool first) { play(path, k, first); });
}

// ---- A game against the computer ----

// The game's clock on a counter that steps one frame (a hair under 1/60 s) a frame: one step each.
static const int64_t FRAME_TICKS = 16666666;
static int64_t countedTicks;

static bool countedFrequency(int64_t* ticksPerSecond)
{
    *ticksPerSecond = 1000000000;
    return true;
}

static int64_t countedRead()
{
    return countedTicks;
}

static void tapKey(unsigned char key)
{
    keyDown(key, 0, 0);
    keyUp(key, 0, 0);
}

// Player 1's keys in frame k follow from the seed and k alone, so a frame played again presses the same;
// each is pressed or let go only where what is held (restored with the world) differs.
static void setHeld(int special, bool down)
{
    bool held = specialKeys[special - 1] & HELD_BY_KEYBOARD;
    if (down && !held)
        specialDown(special, 0, 0);
    if (!down && held)
        specialUp(special, 0, 0);
}

static void setHeldKey(unsigned char key, bool down)
{
    bool held = keys[key] & HELD_BY_KEYBOARD;
    if (down && !held)
        keyDown(key, 0, 0);
    if (!down && held)
        keyUp(key, 0, 0);
}

static void playComputerFrame(unsigned seed, int strength, size_t k)
{
    // Key 3 opens a game against the computer; pressed again before it begins, the next strength.
    if (k >= 1 && k <= (size_t)strength + 1)
        tapKey('3');
    else if (k == (size_t)strength + 2)
        tapKey(' ');
    else if (k > (size_t)strength + 2) {
        uint32_t h = (uint32_t)(k / 12 + 1) * 2654435761u ^ seed * 40503u;
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        static const int arrows[4] = {KEY_RIGHT, KEY_LEFT, KEY_DOWN, KEY_UP};
        int walk = (int)(h % 5);
        for (int i = 0; i < 4; ++i)
            setHeld(arrows[i], walk == i + 1);
        setHeldKey(13, (h >> 8) % 7 == 0);
        setHeldKey(8, (h >> 12) % 11 == 0);
        // Now and then a pause of a second or so, which the computer must sit out.
        if (k % 1500 == 700 || k % 1500 == 760)
            tapKey(' ');
    }
    countedTicks = (int64_t)(k + 1) * FRAME_TICKS;
    updateDrawnFrame();
    drawHeadless();
}

static bool checkComputerGame(int strength, unsigned seed, size_t count)
{
    quitSeen = false;
    countedTicks = 0;
    clockCounter = ClockCounter{countedFrequency, countedRead};
    endProcess = quitHere;
    teeConsole(false);
    startHeadless();
    takeConsole();
    char name[64];
    snprintf(name, sizeof name, "computer game (strength %d, seed %u)", strength, seed);
    bool same = rollEveryFrame(name, count,
                               [seed, strength](size_t k, bool) { playComputerFrame(seed, strength, k); });
    // A test that never saw the computer play would prove nothing.
    if (!computerPlays || !twoPlayerMode) {
        fprintf(stderr, "%s: the computer was not playing\n", name);
        return false;
    }
    return same;
}

int main(int argc, char** argv)
{
    if (argc == 5 && strcmp(argv[1], "--computer") == 0)
        return checkComputerGame(atoi(argv[2]), (unsigned)strtoul(argv[3], nullptr, 10),
                                 (size_t)strtoul(argv[4], nullptr, 10))
                   ? 0
                   : 1;
    if (argc != 2) {
        fprintf(stderr, "usage: net_rollback_replay RECORDING | --computer STRENGTH SEED FRAMES\n");
        return 2;
    }
    return checkRecording(argv[1]) ? 0 : 1;
}
