// Network game frames: inputs pressed as key events, one step on the counted clock, results held until confirmed.
#include "net/net_frames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "clock/clock.h"
#include "demo/console.h"
#include "demo/recording.h"
#include "demo/replay.h"
#include "input/keys.h"
#include "net/rollback.h"
#include "sim/frame_steps.h"
#include "sound/samples.h"
#include "world/fire_trail.h"
#include "world/random.h"
#include "world/state_hash.h"

void (*netDrawFrame)() = nullptr;
int netFaultFrame = -1;

// What one run of a frame produced: its records (from its key events to its checksum) and its console text.
struct FrameResult {
    std::string bytes;
    std::string output;
    bool hasHash = false;
    uint64_t hash = 0;
};

static FrameResult results[FRAME_RING];
static std::string startUp;          // frame 0 of the recording, while the game starts
static std::string* clockRecords;    // where the clock's readings go as records, or null
static int64_t ticks;                // what the counter reads now
static int64_t lastReading;          // the reading before, which the next record is a change from
static int fd = -1;

// The checksums of the newest confirmed checksum frames, for the comparison with the other side's.
static const int KEPT_CHECKSUMS = 16;
static FrameChecksum kept[KEPT_CHECKSUMS];
static int newestChecksum = -1;

static bool countedFrequency(int64_t* ticksPerSecond)
{
    *ticksPerSecond = 1000000000;
    int64_t values[2] = {1, *ticksPerSecond};
    if (clockRecords)
        writeNumbers(*clockRecords, REC_FREQUENCY, values, 2);
    return true;
}

static int64_t countedRead()
{
    int64_t change = ticks - lastReading;
    lastReading = ticks;
    if (clockRecords)
        writeNumbers(*clockRecords, REC_CLOCK, &change, 1);
    return ticks;
}

void startNetClock()
{
    ticks = lastReading = 0;
    startUp.clear();
    clockRecords = &startUp;
    clockCounter = ClockCounter{countedFrequency, countedRead};
    // The start-up's lines are shown as they come and kept for the recording's frame 0.
    teeConsole(true);
    takeConsole();
}

static void writeAll(const std::string& bytes)
{
    size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // a full disk loses the rest; the game goes on
        done += (size_t)n;
    }
}

bool beginNetFrames(const char* path, const char* gameVersion, std::string& error)
{
    std::string output = takeConsole();
    if (!output.empty())
        writeOutput(startUp, output);
    writeChecksum(startUp, worldStateHash());
    writeRecord(startUp, REC_FRAME_END);
    clockRecords = nullptr;
    newestChecksum = -1;
    // From here on a line is shown once its frame is final, so both sides print the same.
    teeConsole(false);
    if (!path)
        return true;
    fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = strerror(errno);
        return false;
    }
    std::string header;
    writeHeader(header, gameVersion);
    writeAll(header);
    writeAll(startUp);
    return true;
}

// ---- Inputs as keys ----

struct Control {
    NetInput bit;
    bool special;
    int code;
};

// Each side plays with player 1's keys; in the game the host's input holds player 1's, the joiner's player 2's.
static const Control playerControls[2][6] = {
    {{INPUT_RIGHT, true, KEY_RIGHT}, {INPUT_LEFT, true, KEY_LEFT}, {INPUT_DOWN, true, KEY_DOWN},
     {INPUT_UP, true, KEY_UP}, {INPUT_BOMB, false, 13}, {INPUT_DETONATE, false, 8}},
    {{INPUT_RIGHT, false, 'd'}, {INPUT_LEFT, false, 'a'}, {INPUT_DOWN, false, 's'}, {INPUT_UP, false, 'w'},
     {INPUT_BOMB, false, 9}, {INPUT_DETONATE, false, 'q'}},
};

// The commands of the shared game, pressed for whoever of the two pressed them.
static const Control commands[] = {
    {INPUT_NEW_GAME, false, '2'},        {INPUT_RESTART, false, 'R'},
    {INPUT_NEXT_MAP, true, KEY_PAGE_UP}, {INPUT_PREVIOUS_MAP, true, KEY_PAGE_DOWN},
    {INPUT_FIRST_MAP, true, KEY_HOME},   {INPUT_PAUSE, false, ' '},
    {INPUT_INFO, true, KEY_F1},
};

static bool holding(const Control& c)
{
    return (c.special ? specialKeys[c.code - 1] : keys[c.code]) & HELD_BY_KEYBOARD;
}

static void pressKey(const Control& c, bool down, std::string& out)
{
    if (c.special) {
        int64_t code = c.code;
        writeNumbers(out, down ? REC_SPECIAL_DOWN : REC_SPECIAL_UP, &code, 1);
        if (down)
            specialDown(c.code, 0, 0);
        else
            specialUp(c.code, 0, 0);
    } else {
        writeKey(out, down ? REC_KEY_DOWN : REC_KEY_UP, (unsigned char)c.code);
        if (down)
            keyDown((unsigned char)c.code, 0, 0);
        else
            keyUp((unsigned char)c.code, 0, 0);
    }
}

static void pressInputs(int frame, NetInput player1, NetInput player2, std::string& out)
{
    const NetInput inputs[2] = {player1, player2};
    for (int p = 0; p < 2; ++p)
        for (const Control& c : playerControls[p])
            if (((inputs[p] & c.bit) != 0) != holding(c))
                pressKey(c, (inputs[p] & c.bit) != 0, out);
    // The game opens as key 2 opens a two-player game.
    NetInput pressed = (NetInput)(player1 | player2 | (frame == 0 ? INPUT_NEW_GAME : 0));
    for (const Control& c : commands)
        if (pressed & c.bit)
            pressKey(c, true, out);
}

// ---- Running and confirming ----

// A replayed frame was seen and heard once already: its sounds stay silent (a request without a sample plays
// nothing) and it leaves no second fire mark.
static SoundSample* heldSamples[SAMPLE_COUNT];

static void holdEffects(bool hold)
{
    fireMarksHeld = hold;
    for (int i = 0; i < SAMPLE_COUNT; ++i) {
        SoundSample*& handle = *sampleTable[i].handle;
        if (hold) {
            heldSamples[i] = handle;
            handle = nullptr;
        } else {
            handle = heldSamples[i];
        }
    }
}

static void keepOutput(FrameResult& result)
{
    std::string text = takeConsole();
    if (text.empty())
        return;
    writeOutput(result.bytes, text);
    result.output += text;
}

void runNetFrame(int frame, NetInput player1, NetInput player2, bool replaying)
{
    FrameResult& result = results[frame % FRAME_RING];
    result.bytes.clear();
    result.output.clear();
    result.hasHash = false;
    clockRecords = &result.bytes;
    // The last reading of every frame is its drawn frame's clock step, at the frame's end.
    lastReading = (int64_t)frame * NET_FRAME_TICKS;
    ticks = (int64_t)(frame + 1) * NET_FRAME_TICKS;
    if (replaying)
        holdEffects(true);
    takeConsole();
    if (frame == netFaultFrame)
        randomState ^= 0x5555u;
    pressInputs(frame, player1, player2, result.bytes);
    writeRecord(result.bytes, REC_UPDATE);
    updateDrawnFrame();
    keepOutput(result);
    writeRecord(result.bytes, REC_DISPLAY);
    if (!replaying && netDrawFrame)
        netDrawFrame();
    else
        drawHeadless();
    keepOutput(result);
    if ((frame + 1) % NET_CHECKSUM_INTERVAL == 0) {
        result.hash = worldStateHash();
        result.hasHash = true;
        writeChecksum(result.bytes, result.hash);
    }
    if (replaying)
        holdEffects(false);
    clockRecords = nullptr;
}

void confirmNetFrame(int frame, NetInput, NetInput)
{
    FrameResult& result = results[frame % FRAME_RING];
    writeRecord(result.bytes, REC_FRAME_END);
    writeAll(result.bytes);
    if (!result.output.empty())
        writeConsole(result.output);
    if (result.hasHash) {
        kept[(frame / NET_CHECKSUM_INTERVAL) % KEPT_CHECKSUMS] = FrameChecksum{(uint32_t)frame, result.hash};
        newestChecksum = frame;
    }
}

bool netChecksum(int frame, uint64_t& hash)
{
    const FrameChecksum& c = kept[(frame / NET_CHECKSUM_INTERVAL) % KEPT_CHECKSUMS];
    if (newestChecksum < 0 || frame > newestChecksum || (int)c.frame != frame)
        return false;
    hash = c.hash;
    return true;
}

int lastChecksumFrame()
{
    return newestChecksum;
}

void endNetFrames()
{
    if (fd < 0)
        return;
    std::string end;
    int64_t inside = 0;
    writeNumbers(end, REC_END, &inside, 1);
    writeRecord(end, REC_FRAME_END);
    writeAll(end);
    close(fd);
    fd = -1;
}

void netSay(const char* format, ...)
{
    char line[512] = "net: ";
    va_list args;
    va_start(args, format);
    vsnprintf(line + 5, sizeof line - 6, format, args);
    va_end(args);
    size_t n = strlen(line);
    line[n] = '\n';
    writeConsole(std::string(line, n + 1));
}
