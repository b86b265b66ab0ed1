// The replay engine: a cursor over the recording's records shared by the dispatcher and the clock's tick source.
#include "demo/replay.h"

#include "clock/clock.h"
#include "demo/console.h"
#include "input/keys.h"
#include "lists/lists.h"
#include "render/render.h"
#include "sim/drawn_frame.h"
#include "sim/frame_steps.h"
#include "sound/samples.h"
#include "world/battle.h"
#include "world/flow.h"
#include "world/state_hash.h"
#include "world/world.h"

static const Recording* recording;
static bool headlessRun;
static size_t cursor;
static size_t frame;  // index into frameEnds of the frame being replayed
static int64_t lastReading;
static int64_t originReading;
static bool quitSeen;
static bool stopped;
static bool finished;  // the game ended (quit or end record): nothing more to run whatever follows
static ReplaySummary summary;

static void diverge(const char* reason)
{
    if (summary.divergedFrame >= 0)
        return;
    summary.divergedFrame = (int)frame;
    summary.reason = reason;
}

static size_t frameEnd()
{
    return recording->frameEnds[frame];
}

static const Record* nextIf(RecordType type)
{
    if (quitSeen || frame >= recording->frameEnds.size() || cursor >= frameEnd())
        return nullptr;
    const Record& r = recording->records[cursor];
    if (r.type != type)
        return nullptr;
    ++cursor;
    return &r;
}

static bool replayedFrequency(int64_t* ticksPerSecond)
{
    const Record* r = nextIf(REC_FREQUENCY);
    if (!r) {
        diverge("the replay asked for the clock's rate where the recorded game did not");
        *ticksPerSecond = 1000000;
        return true;
    }
    *ticksPerSecond = r->b;
    return r->a != 0;
}

static int64_t replayedRead()
{
    const Record* r = nextIf(REC_CLOCK);
    if (!r) {
        if (!quitSeen)
            diverge("the replay read the clock where the recorded game did not");
        return lastReading;
    }
    lastReading = r->a;
    return lastReading;
}

// The quit key ends the replay, not the process; the rest of that update runs unseen.
static void replayedQuit(int)
{
    // The rest of that drawn frame's steps must not see the key again and quit twice.
    clearKeys();
    quitSeen = true;
    summary.quit = true;
    setConsoleEcho(false);
    setConsoleKeeping(false);
}

void beginReplay(const Recording& r, bool headless)
{
    recording = &r;
    headlessRun = headless;
    cursor = 0;
    // A game recorded under other rules than the built ones plays under them again.
    cornerHelp = !r.records.empty() && r.records[0].type == REC_RULES && r.records[0].a == 1;
    if (cornerHelp)
        cursor = 1;
    frame = 0;
    lastReading = originReading = 0;
    quitSeen = stopped = finished = false;
    summary = ReplaySummary();
    teeConsole(!headless);
    takeConsole();
    clockCounter = ClockCounter{replayedFrequency, replayedRead};
    endProcess = replayedQuit;
    if (recording->frameEnds.empty())
        stopped = true;
}

static std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// The game's own start-up lines, in order, among the recorded ones (which add the platform's lines).
static bool linesAmong(const std::string& own, const std::string& recorded)
{
    std::vector<std::string> mine = lines(own), theirs = lines(recorded);
    size_t j = 0;
    for (const std::string& line : mine) {
        while (j < theirs.size() && theirs[j] != line)
            ++j;
        if (j == theirs.size())
            return false;
        ++j;
    }
    return true;
}

static void dispatch(const Record& r, void (*drawFrame)())
{
    switch (r.type) {
    case REC_KEY_DOWN:
        keyDown((unsigned char)r.a, 0, 0);
        break;
    case REC_KEY_UP:
        keyUp((unsigned char)r.a, 0, 0);
        break;
    case REC_SPECIAL_DOWN:
        specialDown((int)r.a, 0, 0);
        break;
    case REC_SPECIAL_UP:
        specialUp((int)r.a, 0, 0);
        break;
    case REC_MOUSE:
        mouseButton((int)r.a, (int)r.b, (int)r.c, (int)r.d);
        break;
    case REC_MOTION:
        mouseMotion((int)r.a, (int)r.b);
        break;
    case REC_SETUP:
        unpackSeats(r.a, battleSetup.seats);
        battleSetup.winsToTake = (int)r.b;
        battleSetup.hurrySeconds = (int)r.c;
        battleSetup.arena = (int)r.d;
        break;
    case REC_SEAT:
        seatInput[r.a] = ComputerInput{(unsigned)r.b, (r.c & 1) != 0, (r.c & 2) != 0};
        break;
    case REC_UPDATE:
        // No pad is read: a recording holds the pads' presses as the keys they pressed.
        stepDrawnFrame();
        break;
    default:
        drawFrame();
        ++summary.drawnFrames;
        break;
    }
}

// Runs one frame's records: callbacks (which take their clock readings from the cursor as they run),
// then what the recorder wrote between them: output, checksums, the end.
static void runFrame(void (*drawFrame)())
{
    std::string expected;
    bool endSeen = false;
    while (cursor < frameEnd()) {
        const Record& r = recording->records[cursor++];
        switch (r.type) {
        case REC_OUTPUT:
            expected += r.text;
            break;
        case REC_CHECKSUM:
            if (quitSeen)
                break;
            ++summary.checksums;
            if (worldStateHash() != r.checksum)
                diverge("the world's checksum differs");
            break;
        case REC_END:
            if (r.a && !quitSeen)
                diverge("the recorded game quit here; the replay went on");
            endSeen = true;
            break;
        case REC_CLOCK:
        case REC_FREQUENCY:
            diverge("the recorded game read the clock where the replay did not");
            break;
        default:
            if (quitSeen || !drawFrame) {
                diverge("the replay quit here; the recorded game went on");
                break;
            }
            dispatch(r, drawFrame);
            break;
        }
    }
    cursor = frameEnd() + 1;
    std::string own = takeConsole();
    if (quitSeen) {
        // The quit's update has run out: the console is the program's own again.
        setConsoleKeeping(true);
        setConsoleEcho(true);
    }
    if (frame == 0 && headlessRun) {
        // The start-up adds the platform's lines (sound device, asset files) that only a live game prints.
        if (!linesAmong(own, expected))
            diverge("the start-up's console output differs");
        writeConsole(expected);
        setConsoleEcho(true);
    } else if (own != expected && !(frame == 0 && !headlessRun)) {
        diverge("the console output differs");
    }
    if (quitSeen && !endSeen)
        diverge("the replay quit here; the recorded game went on");
    ++frame;
    finished = quitSeen || endSeen;
    if (finished || frame >= recording->frameEnds.size())
        stopped = true;
}

void endReplayStartUp()
{
    if (stopped)
        return;
    runFrame(nullptr);
    originReading = lastReading;
}

bool replayFrame(void (*drawFrame)())
{
    if (stopped)
        return false;
    runFrame(drawFrame);
    ++summary.frames;
    summary.playSeconds = (double)(lastReading - originReading) * secondsPerTick;
    return !stopped;
}

void followReplay(const Recording& longer)
{
    recording = &longer;
    stopped = finished || frame >= recording->frameEnds.size();
}

double nextFrameSeconds()
{
    if (stopped)
        return 0.0;
    int64_t reading = lastReading;
    for (size_t i = cursor; i <= frameEnd(); ++i)
        if (recording->records[i].type == REC_CLOCK)
            reading = recording->records[i].a;
    return (double)(reading - originReading) * secondsPerTick;
}

const ReplaySummary& replaySummary()
{
    return summary;
}

// Display-list numbers only tell models apart (the blink tests whose model an actor has): distinct
// numbers do what glGenLists' do. Spaced wider than any group.
static void nameListsHeadless()
{
    int* lists[] = {&floorList, &skyLists, &uiList, &digitLists, &powerIconLists, &overlayLists, &wallList,
                    &blockLists, &bombList, &flameList, &player1Lists, &player2Lists, &enemyLists,
                    &powerUpLists, &exitList, &player3Lists, &player4Lists};
    int next = 1;
    for (int* list : lists) {
        *list = next;
        next += 100;
    }
}

void startHeadless()
{
    clearKeys();
    // The sound layer keeps state the game reads (the master volume), so it starts as in the game. Its lines
    // (no audio device, a sound file that cannot be read) belong to the live program alone: held out of the
    // start-up that is compared, which has them only when the recorded machine printed them.
    setConsoleKeeping(false);
    startSound();
    setConsoleKeeping(true);
    nameListsHeadless();
    attachModels();
    beginGame();
}

void drawHeadless()
{
    drawnFrameTimers();
    stepFrameClock();
}
