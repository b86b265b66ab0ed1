// The recorder: one buffer per frame, written to the file with one write as the frame ends.
#include "demo/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clock/clock.h"
#include "demo/console.h"
#include "world/state_hash.h"

ssize_t (*recordingWrite)(int fd, const void* data, size_t size) = write;

static int fd = -1;
static std::string pending;
static bool insideCallback;
static bool started;
static bool finished;
static bool writing;        // frames still reach the file
static std::string named;   // the file the player named, as named
static std::string holder;  // the file that holds the recording (named, or the one beside it if it could not move)
static std::string place;   // where the file beside it goes once the start-up frame is in it; empty once there
static std::string failure; // why writing stopped
static off_t written;       // bytes of the whole frames in the file
static int frames;          // frames ended
static int keptFrames;      // frames in the file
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

// The file beside path that the recording goes into until it replaces path: named after it and this process.
static std::string besidePath(const std::string& path)
{
    return path + "." + std::to_string(getpid()) + ".part";
}

bool startRecorder(const char* path, const char* gameVersion, std::string& error)
{
    named = holder = path;
    place.clear();
    struct stat info;
    bool exists = stat(path, &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        error = strerror(EISDIR);
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or a FIFO holds nothing to lose and cannot be replaced: written as it is.
        fd = open(path, O_WRONLY | O_CLOEXEC);
    } else {
        // A link is followed: the file it names is the one replaced.
        char real[PATH_MAX];
        place = exists && realpath(path, real) ? real : path;
        holder = besidePath(place);
        fd = open(holder.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 && exists)
            fchmod(fd, info.st_mode & 07777);
    }
    if (fd < 0) {
        error = strerror(errno);
        place.clear();
        return false;
    }
    pending.clear();
    writeHeader(pending, gameVersion);
    teeConsole(true);
    takeConsole();
    liveCounter = clockCounter;
    clockCounter = ClockCounter{recordedFrequency, recordedRead};
    lastReading = originReading = keptReading = 0;
    frames = keptFrames = drawnPending = drawnKept = 0;
    written = 0;
    failure.clear();
    insideCallback = false;
    started = writing = true;
    finished = false;
    return true;
}

// No whole frame ever reached the file beside the named one: it goes, and the named file stays as it was.
static void dropUnplaced()
{
    if (place.empty())
        return;
    unlink(holder.c_str());
    holder = named;
    place.clear();
}

static void stopWriting(int error)
{
    writing = false;
    failure = strerror(error);
    // Any part of the frame that got in is cut off again (a device has no length to cut).
    if (ftruncate(fd, written) != 0) {
    }
    close(fd);
    fd = -1;
    dropUnplaced();
    if (keptFrames == 0)
        fprintf(stderr, "kabumi-demo: %s: cannot write (%s): nothing is recorded; the game goes on\n", named.c_str(),
                failure.c_str());
    else
        fprintf(stderr, "kabumi-demo: %s: cannot write (%s): the recording stops after frame %d; the game goes on\n",
                holder.c_str(), failure.c_str(), keptFrames - 1);
}

// The start-up frame is whole: the file beside the named one takes its place.
static void placeRecording()
{
    if (rename(holder.c_str(), place.c_str()) == 0)
        holder = named;
    else
        fprintf(stderr, "kabumi-demo: %s: cannot replace it (%s): the game is recorded into %s\n", named.c_str(),
                strerror(errno), holder.c_str());
    place.clear();
}

// The frame in pending reaches the file whole, or writing stops and the file ends at the frame before.
static void writeFrame()
{
    if (!writing) {
        pending.clear();
        return;
    }
    size_t done = 0;
    while (done < pending.size()) {
        ssize_t n = recordingWrite(fd, pending.data() + done, pending.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            stopWriting(n < 0 ? errno : ENOSPC);
            pending.clear();
            return;
        }
        done += (size_t)n;
    }
    written += (off_t)done;
    pending.clear();
    ++keptFrames;
    drawnKept += drawnPending;
    keptReading = lastReading;
    if (!place.empty())
        placeRecording();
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
    if (keptFrames == 0) {
        fprintf(stderr, "kabumi-demo: %s: nothing is recorded%s%s%s\n", named.c_str(), failure.empty() ? "" : " (",
                failure.c_str(), failure.empty() ? "" : ")");
        return;
    }
    int lost = frames - keptFrames;
    fprintf(stderr, "kabumi-demo: %s: %d frames (%d drawn) over %.1f s of play recorded, %lld bytes", holder.c_str(),
            keptFrames - 1, drawnKept, (double)(keptReading - originReading) * secondsPerTick, (long long)written);
    if (!failure.empty())
        fprintf(stderr, "; incomplete: the last %d frames are not in it (%s)", lost, failure.c_str());
    fprintf(stderr, "%s\n", ending);
}

static void closeRecorder(const char* ending)
{
    finished = true;
    if (fd >= 0)
        close(fd);
    fd = -1;
    dropUnplaced();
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
    return failure.empty();
}

int recordedFrames()
{
    return frames;
}
