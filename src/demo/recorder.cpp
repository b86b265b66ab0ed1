// The recorder: one buffer per frame, written to the file with one write as the frame ends.
#include "demo/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "clock/clock.h"
#include "demo/console.h"
#include "world/state_hash.h"

static int fd = -1;
static std::string pending;
static bool insideCallback;
static bool finished;
static int frames;
static ClockCounter liveCounter;
static int64_t lastReading;

static void flushBytes()
{
    size_t done = 0;
    while (done < pending.size()) {
        ssize_t n = write(fd, pending.data() + done, pending.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;  // a full disk loses the rest; the game goes on
        done += (size_t)n;
    }
    pending.clear();
}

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

bool startRecorder(const char* path, const char* gameVersion, std::string& error)
{
    fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = strerror(errno);
        return false;
    }
    writeHeader(pending, gameVersion);
    flushBytes();
    teeConsole(true);
    takeConsole();
    liveCounter = clockCounter;
    clockCounter = ClockCounter{recordedFrequency, recordedRead};
    lastReading = 0;
    frames = 0;
    finished = false;
    return true;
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
}

void recordCallbackDone()
{
    insideCallback = false;
}

void recordFrameEnd()
{
    if (fd < 0 || finished)
        return;
    flushConsole();
    if (frames % CHECKSUM_INTERVAL == 0)
        writeChecksum(pending, worldStateHash());
    writeRecord(pending, REC_FRAME_END);
    flushBytes();
    insideCallback = false;
    ++frames;
}

void finishRecorder()
{
    if (fd < 0 || finished)
        return;
    flushConsole();
    int64_t inside = insideCallback ? 1 : 0;
    writeNumbers(pending, REC_END, &inside, 1);
    writeRecord(pending, REC_FRAME_END);
    flushBytes();
    finished = true;
    close(fd);
    fd = -1;
}

int recordedFrames()
{
    return frames;
}
