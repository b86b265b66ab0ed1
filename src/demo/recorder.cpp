// The recorder: one buffer per frame, written to the file with one write as the frame ends.
#include "demo/recorder.h"

#include <cstdio>

#include "clock/clock.h"
#include "demo/console.h"
#include "world/state_hash.h"
#include "world/world.h"

static RecordingFile file;
static std::string pending;
static bool insideCallback;
static bool started;
static bool finished;
static int frames;          // frames ended
static int drawnPending, drawnKept;
static ClockCounter liveCounter;
static int64_t lastReading, originReading, keptReading;

// What the game printed since the last record belongs before the next one.
static void flushConsole()
{
    std::string text = takeConsole();
    if (!text.empty())
        writeOutput(pending, text);
}

static bool recordedFrequency(int64_t* ticksPerSecond)
{
    bool answered = liveCounter.frequency(ticksPerSecond);
    int64_t values[2] = {answered ? 1 : 0, answered ? *ticksPerSecond : 0};
    writeNumbers(pending, REC_FREQUENCY, values, 2);
    return answered;
}

static int64_t recordedRead()
{
    int64_t reading = liveCounter.read();
    int64_t change = reading - lastReading;
    lastReading = reading;
    writeNumbers(pending, REC_CLOCK, &change, 1);
    return reading;
}

static void sayAtOnce(const std::string& line)
{
    fprintf(stderr, "kabumi-demo: %s\n", line.c_str());
}

bool startRecorder(const char* path, const char* gameVersion, std::string& error)
{
    file.say = sayAtOnce;
    if (!openRecordingFile(file, path, error))
        return false;
    pending.clear();
    writeHeader(pending, gameVersion);
    writeRules(pending, cornerHelp);
    teeConsole(true);
    takeConsole();
    liveCounter = clockCounter;
    clockCounter = ClockCounter{recordedFrequency, recordedRead};
    lastReading = originReading = keptReading = 0;
    frames = drawnPending = drawnKept = 0;
    insideCallback = false;
    started = true;
    finished = false;
    return true;
}

// The frame in pending reaches the file whole, or writing stops and the file ends at the frame before.
static void writeFrame()
{
    if (writeRecordingFrame(file, pending)) {
        drawnKept += drawnPending;
        keptReading = lastReading;
    }
    pending.clear();
}

static void beginCallback()
{
    flushConsole();
    insideCallback = true;
}

void recordKey(RecordType type, unsigned char key)
{
    beginCallback();
    writeKey(pending, type, key);
}

void recordSpecial(RecordType type, int key)
{
    beginCallback();
    int64_t value = key;
    writeNumbers(pending, type, &value, 1);
}

void recordMouse(int button, int state, int x, int y)
{
    beginCallback();
    int64_t values[4] = {button, state, x, y};
    writeNumbers(pending, REC_MOUSE, values, 4);
}

void recordMotion(int x, int y)
{
    beginCallback();
    int64_t values[2] = {x, y};
    writeNumbers(pending, REC_MOTION, values, 2);
}

void recordCallback(RecordType type)
{
    beginCallback();
    writeRecord(pending, type);
    if (type == REC_DISPLAY)
        ++drawnPending;
}

void recordCallbackDone()
{
    insideCallback = false;
}

void recordFrameEnd()
{
    if (!started || finished)
        return;
    flushConsole();
    if (frames % CHECKSUM_INTERVAL == 0)
        writeChecksum(pending, worldStateHash());
    writeRecord(pending, REC_FRAME_END);
    writeFrame();
    if (frames == 0)
        originReading = lastReading;
    drawnPending = 0;
    insideCallback = false;
    ++frames;
}

// One line on standard error: what the file holds.
static void summarize(const char* ending)
{
    const char* failure = file.failure.c_str();
    if (file.frames == 0) {
        fprintf(stderr, "kabumi-demo: %s: nothing is recorded%s%s%s\n", file.named.c_str(), *failure ? " (" : "",
                failure, *failure ? ")" : "");
        return;
    }
    int lost = frames - file.frames;
    fprintf(stderr, "kabumi-demo: %s: %d frames (%d drawn) over %.1f s of play recorded, %lld bytes",
            file.holder.c_str(), file.frames - 1, drawnKept, (double)(keptReading - originReading) * secondsPerTick,
            (long long)file.written);
    if (*failure)
        fprintf(stderr, "; incomplete: the last %d frames are not in it (%s)", lost, failure);
    fprintf(stderr, "%s\n", ending);
}

static void closeRecorder(const char* ending)
{
    finished = true;
    closeRecordingFile(file);
    summarize(ending);
}

void finishRecorder()
{
    if (!started || finished)
        return;
    flushConsole();
    int64_t inside = insideCallback ? 1 : 0;
    writeNumbers(pending, REC_END, &inside, 1);
    writeRecord(pending, REC_FRAME_END);
    writeFrame();
    ++frames;
    closeRecorder("");
}

void abandonRecorder()
{
    if (!started || finished)
        return;
    // Whatever the frame in progress holds cannot be replayed without the rest of it.
    pending.clear();
    takeConsole();
    closeRecorder("; the game did not end by itself: the recording ends at its last whole frame");
}

bool recordingWhole()
{
    return file.failure.empty();
}

int recordedFrames()
{
    return frames;
}
