// Network game frames: one run of a frame with both players' inputs, its results held until it is confirmed.
#include "net/net_frames.h"

#include <string>

#include "demo/recording.h"
#include "demo/replay.h"
#include "net/net_checksums.h"
#include "net/net_clock.h"
#include "net/net_console.h"
#include "net/net_keys.h"
#include "net/net_recording.h"
#include "net/rollback.h"
#include "sim/frame_steps.h"
#include "sound/sound.h"
#include "world/fire_trail.h"
#include "world/state_hash.h"
#include "world/world.h"

void (*netDrawFrame)() = nullptr;
void (*netFrameFault)(int frame) = nullptr;

// What one run of a frame produced: its records (from its key events to its checksum) and its console text.
struct FrameResult {
    std::string bytes;
    std::string output;
    bool hasHash = false;
    uint64_t hash = 0;
};

static FrameResult results[FRAME_RING];
static std::string startUp;  // frame 0 of the recording, while the game starts

void startNetFrames()
{
    startUp.clear();
    startNetClock(&startUp);
    // The start-up's lines are shown as they come and kept for the recording's frame 0.
    showNetConsole();
}

void beginNetFrames(const char* gameVersion, bool cornerHelpOn)
{
    // The rule is the world's before its start-up checksum is taken, as a replay sets it before its start-up.
    cornerHelp = cornerHelpOn;
    std::string output = takeNetConsole();
    if (!output.empty())
        writeOutput(startUp, output);
    writeChecksum(startUp, worldStateHash());
    writeRecord(startUp, REC_FRAME_END);
    stopKeepingNetClock();
    clearNetChecksums();
    // From here on a line is shown once its frame is final, so both sides print the same.
    holdNetConsole();
    startNetRecording();
    std::string first;
    writeHeader(first, gameVersion);
    writeRules(first, cornerHelpOn);
    first += startUp;
    recordNetFrame(first);
}

// A replayed frame was seen and heard once already: its sounds stay silent and it leaves no second fire mark.
static void holdEffects(bool hold)
{
    holdFireMarks(hold);
    soundMute(hold);
}

static void keepOutput(FrameResult& result)
{
    std::string text = takeNetConsole();
    if (text.empty())
        return;
    writeOutput(result.bytes, text);
    result.output += text;
}

void runNetFrame(int frame, const NetInput* inputs, bool replaying)
{
    FrameResult& result = results[frame % FRAME_RING];
    result.bytes.clear();
    result.output.clear();
    result.hasHash = false;
    setNetClockFrame(frame, &result.bytes);
    if (replaying)
        holdEffects(true);
    takeNetConsole();
    if (netFrameFault)
        netFrameFault(frame);
    pressNetInputs(frame, inputs, result.bytes);
    writeRecord(result.bytes, REC_UPDATE);
    // The pads are read into each side's input and reach the game as key events: the steps alone.
    stepDrawnFrame();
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
    stopKeepingNetClock();
}

void confirmNetFrame(int frame, const NetInput*)
{
    FrameResult& result = results[frame % FRAME_RING];
    writeRecord(result.bytes, REC_FRAME_END);
    recordNetFrame(result.bytes);
    if (!result.output.empty())
        printNetConsole(result.output);
    if (result.hasHash)
        keepNetChecksum(frame, result.hash);
}

void endNetFrames()
{
    endNetRecording();
}
