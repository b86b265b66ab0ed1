// A game recorded frame by frame as the window system would run it, then replayed headless: it must agree in
// every checksum and console byte, and a recording that was tampered with must be caught at the right frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "clock/clock.h"
#include "demo/recorder.h"
#include "demo/recording.h"
#include "demo/replay.h"
#include "input/keys.h"
#include "render/render.h"
#include "sim/frame_steps.h"
#include "support/world_fixture.h"
#include "world/battle.h"
#include "world/world.h"

namespace {

const char* MAP_ONE =
    "< 01 - test >\n"
    "WWWWWWWWWW\n"
    "WP 1B   EW\n"
    "W WBW WWBW\n"
    "W  p  B  W\n"
    "WWWWWWWWWW\n";
const char* MAP_TWO =
    "WWWWWW\n"
    "WP EpW\n"
    "WWWWWW\n";

// The live clock of the recorded game: microsecond ticks the test moves by hand.
int64_t ticks;
bool liveFrequency(int64_t* perSecond)
{
    *perSecond = 1000000;
    return true;
}
int64_t liveRead()
{
    return ticks;
}

bool quitPressed;
void quitWhileRecording(int)
{
    // The game would exit here; the recorder's exit handler closes the file.
    quitPressed = true;
    finishRecorder();
}

// One input event, as the window system delivers it, through the recorder to the game.
struct Event {
    int frame;
    char kind;  // 'k' key down, 'l' key up, 's' special down, 't' special up, 'b' button, 'm' motion
    int a, b = 0, c = 0, d = 0;
};

// Plays one scripted game through the recorder: events, display (drawn frame), idle (update), as GLUT runs them.
int recordGame(const char* path, const std::vector<Event>& events, int frames)
{
    resetWorld();
    clockCounter = ClockCounter{liveFrequency, liveRead};
    ticks = 123456789;
    quitPressed = false;
    endProcess = quitWhileRecording;
    std::string error;
    EXPECT_TRUE(startRecorder(path, "test", error)) << error;
    startHeadless();
    recordFrameEnd();
    int frame = 1;
    for (; frame <= frames && !quitPressed; ++frame) {
        for (const Event& e : events) {
            if (e.frame != frame)
                continue;
            switch (e.kind) {
            case 'k':
                recordKey(REC_KEY_DOWN, (unsigned char)e.a);
                keyDown((unsigned char)e.a, 0, 0);
                break;
            case 'l':
                recordKey(REC_KEY_UP, (unsigned char)e.a);
                keyUp((unsigned char)e.a, 0, 0);
                break;
            case 's':
                recordSpecial(REC_SPECIAL_DOWN, e.a);
                specialDown(e.a, 0, 0);
                break;
            case 't':
                recordSpecial(REC_SPECIAL_UP, e.a);
                specialUp(e.a, 0, 0);
                break;
            case 'b':
                recordMouse(e.a, e.b, e.c, e.d);
                mouseButton(e.a, e.b, e.c, e.d);
                break;
            default:
                recordMotion(e.a, e.b);
                mouseMotion(e.a, e.b);
                break;
            }
            recordCallbackDone();
        }
        // Uneven frames, some longer than the 0.05 s cap, as a loaded machine gives them.
        ticks += 9000 + (frame * 7919) % 60000;
        recordCallback(REC_DISPLAY);
        drawHeadless();
        recordFrameEnd();
        recordCallback(REC_UPDATE);
        updateDrawnFrame();
        recordCallbackDone();
    }
    finishRecorder();
    endProcess = exit;
    return frame - 1;
}

// Player 1 starts a two-player game, both players walk and bomb, one pauses a while, the camera is dragged,
// the frame rate is printed, the map changes, and Escape ends it.
std::vector<Event> script()
{
    return {
        {2, 'k', '2'},           {3, 'l', '2'},           {4, 'k', ' '},           {5, 'l', ' '},
        {6, 's', KEY_RIGHT},     {14, 't', KEY_RIGHT},    {15, 'k', 13},           {16, 'l', 13},
        {16, 's', KEY_LEFT},     {30, 't', KEY_LEFT},     {20, 'k', 'd'},          {40, 'l', 'd'},
        {41, 'k', 9},            {42, 'l', 9},            {43, 'k', 'a'},          {60, 'l', 'a'},
        {70, 'k', ' '},          {71, 'l', ' '},          {90, 'k', ' '},          {91, 'l', ' '},
        {95, 'b', 0, 0, 300, 300}, {96, 'm', 320, 310},   {97, 'm', 350, 280},     {98, 'b', 0, 1, 350, 280},
        {100, 'k', 'f'},         {104, 'l', 'f'},         {110, 'k', '-'},         {111, 'l', '-'},
        {150, 's', KEY_PAGE_UP}, {151, 't', KEY_PAGE_UP}, {152, 'k', ' '},         {153, 'l', ' '},
        {154, 's', KEY_RIGHT},   {170, 't', KEY_RIGHT},   {230, 'k', 27},
    };
}

struct RecordedGame {
    MapFolder folder;
    std::string path;
    int frames = 0;
    int firstId = 0;

    RecordedGame()
    {
        folder.write(1, MAP_ONE);
        folder.write(2, MAP_TWO);
        path = folder.path() + "/game.rec";
        firstId = nextActorId;
        frames = recordGame(path.c_str(), script(), 400);
    }

    Recording read()
    {
        Recording recording;
        ReadResult result = readRecordingFile(path.c_str(), recording);
        EXPECT_EQ(result.status, READ_OK) << result.message;
        return recording;
    }
};

// Replays headless; what it printed goes to printed (or nowhere).
ReplaySummary replay(const Recording& recording, int firstId, std::string* printed = nullptr)
{
    ConsoleCapture console;
    resetWorld();
    // A process counts actor ids from its start; this one has made actors before.
    nextActorId = firstId;
    beginReplay(recording, true);
    startHeadless();
    endReplayStartUp();
    while (replayFrame(drawHeadless)) {
    }
    endProcess = exit;
    std::string text = console.text();
    if (printed)
        *printed = text;
    return replaySummary();
}

TEST(Replay, AScriptedGameReplaysToTheSameChecksumsAndConsole)
{
    RecordedGame game;
    ASSERT_TRUE(quitPressed) << "the script ends with Escape";
    Recording recording = game.read();
    EXPECT_TRUE(recording.complete);
    ASSERT_EQ((int)recording.frameEnds.size(), game.frames + 2) << "start-up, the frames, the end";

    std::string printed;
    ReplaySummary s = replay(recording, game.firstId, &printed);
    EXPECT_EQ(s.divergedFrame, -1) << s.reason;
    EXPECT_TRUE(s.quit);
    EXPECT_EQ(s.frames, game.frames + 1);
    EXPECT_EQ(s.drawnFrames, game.frames);
    EXPECT_EQ(s.checksums, game.frames / CHECKSUM_INTERVAL + 1);
    std::string recorded;
    for (const Record& r : recording.records)
        if (r.type == REC_OUTPUT)
            recorded += r.text;
    EXPECT_EQ(printed, recorded);
    for (const char* line : {"PRESS SPACEBAR TO CONTINUE\n", "t:", "Volume:200/255\n", "map:2\n"})
        EXPECT_NE(printed.find(line), std::string::npos) << "the game printed " << line;
}

// The computer decides from the world alone, so a game against it replays like any other: key 3 twice
// (a new game, then the next strength), player 1 walking and bombing, the computer playing for itself.
TEST(Replay, AGameAgainstTheComputerReplaysExactly)
{
    MapFolder folder;
    folder.write(1, MAP_ONE);
    std::string path = folder.path() + "/computer.rec";
    int firstId = nextActorId;
    const std::vector<Event> events = {
        {2, 'k', '3'},        {3, 'l', '3'},         {4, 'k', '3'},       {5, 'l', '3'},     {6, 'k', ' '},
        {7, 'l', ' '},        {8, 's', KEY_RIGHT},   {20, 't', KEY_RIGHT}, {21, 'k', 13},    {22, 'l', 13},
        {22, 's', KEY_LEFT},  {40, 't', KEY_LEFT},   {50, 'k', 9},        {300, 'l', 9},     {500, 'k', 27},
    };
    int frames = recordGame(path.c_str(), events, 600);
    ASSERT_TRUE(quitPressed);
    Recording recording;
    ReadResult result = readRecordingFile(path.c_str(), recording);
    ASSERT_EQ(result.status, READ_OK) << result.message;
    std::string printed;
    ReplaySummary s = replay(recording, firstId, &printed);
    EXPECT_EQ(s.divergedFrame, -1) << s.reason;
    EXPECT_EQ(s.frames, frames + 1);
    EXPECT_GT(s.checksums, 10);
}

// A battle recorded through the setup screen: key 4, the hurry-up set to its shortest, two arenas in turn,
// player 1 walking and bombing among three computer seats, on to the hurry-up's falling walls; it replays exactly.
TEST(Replay, ABattleReplaysExactlyThroughTheHurryUp)
{
    MapFolder folder;
    folder.write(1, MAP_ONE);
    folder.writeFile("arenas/01.map", "< 01 - a >\nWWWWWWW\nWP B QW\nW WBW W\nWB 1 BW\nW WBW W\nWq B pW\nWWWWWWW\n");
    folder.writeFile("arenas/02.map", "WWWWW\nWP QW\nW   W\nWq pW\nWWWWW\n");
    std::string path = folder.path() + "/battle.rec";
    int firstId = nextActorId;
    std::vector<Event> events = {{2, 'k', '4'}, {3, 'l', '4'}};
    int frame = 4;
    // Down to the hurry-up's row, then left until it is at its shortest.
    for (int i = 0; i < SETUP_ROW_HURRY; ++i, frame += 2) {
        events.push_back({frame, 's', KEY_DOWN});
        events.push_back({frame + 1, 't', KEY_DOWN});
    }
    for (int i = 0; i < 8; ++i, frame += 2) {
        events.push_back({frame, 's', KEY_LEFT});
        events.push_back({frame + 1, 't', KEY_LEFT});
    }
    const std::vector<Event> play = {
        {frame, 'k', 13},          {frame + 1, 'l', 13},         {frame + 60, 's', KEY_RIGHT},
        {frame + 70, 't', KEY_RIGHT}, {frame + 71, 'k', 13},     {frame + 72, 'l', 13},
        {frame + 72, 's', KEY_LEFT}, {frame + 90, 't', KEY_LEFT}, {frame + 91, 's', KEY_DOWN},
        {frame + 120, 't', KEY_DOWN}, {1150, 'k', 27},
    };
    events.insert(events.end(), play.begin(), play.end());
    int frames = recordGame(path.c_str(), events, 1200);
    ASSERT_TRUE(quitPressed);
    Recording recording;
    ReadResult result = readRecordingFile(path.c_str(), recording);
    ASSERT_EQ(result.status, READ_OK) << result.message;
    EXPECT_NE(recording.records.front().type, REC_RULES) << "battle's rules are the built ones";
    std::string recorded;
    for (const Record& r : recording.records)
        if (r.type == REC_OUTPUT)
            recorded += r.text;
    for (const char* line : {"Battle setup\n", "Battle round 1 on arena 01\n", "Hurry up!\n"})
        EXPECT_NE(recorded.find(line), std::string::npos) << line << recorded;
    std::string printed;
    ReplaySummary s = replay(recording, firstId, &printed);
    EXPECT_EQ(s.divergedFrame, -1) << s.reason;
    EXPECT_EQ(s.frames, frames + 1);
    EXPECT_EQ(printed, recorded);
    EXPECT_GT(s.checksums, 30);
}

// Corner help changes the rules: a game recorded with it carries it and replays with it, whatever the replaying
// program was set to; one recorded without it replays without it.
TEST(Replay, CornerHelpIsCarriedByTheRecordingAndPlayedWithIt)
{
    MapFolder folder;
    folder.write(1, "WWWWWWW\nWP    W\nWWW WWW\nWWW WWW\nWWWWWWW\n");
    const std::vector<Event> events = {
        {2, 'k', ' '}, {3, 'l', ' '}, {4, 's', KEY_RIGHT}, {24, 't', KEY_RIGHT}, {25, 's', KEY_DOWN},
        {80, 't', KEY_DOWN}, {90, 'k', 27},
    };
    for (bool help : {true, false}) {
        SCOPED_TRACE(help ? "with corner help" : "without");
        std::string path = folder.path() + (help ? "/help.rec" : "/plain.rec");
        int firstId = nextActorId;
        resetWorld();
        // Set as kabumi-demo record --corner-help sets it, before the recorder starts.
        clockCounter = ClockCounter{liveFrequency, liveRead};
        cornerHelp = help;
        std::string error;
        ticks = 123456789;
        quitPressed = false;
        endProcess = quitWhileRecording;
        ASSERT_TRUE(startRecorder(path.c_str(), "test", error)) << error;
        startHeadless();
        recordFrameEnd();
        for (int frame = 1; frame <= 100 && !quitPressed; ++frame) {
            for (const Event& e : events) {
                if (e.frame != frame)
                    continue;
                if (e.kind == 'k' || e.kind == 'l') {
                    recordKey(e.kind == 'k' ? REC_KEY_DOWN : REC_KEY_UP, (unsigned char)e.a);
                    e.kind == 'k' ? keyDown((unsigned char)e.a, 0, 0) : keyUp((unsigned char)e.a, 0, 0);
                } else {
                    recordSpecial(e.kind == 's' ? REC_SPECIAL_DOWN : REC_SPECIAL_UP, e.a);
                    e.kind == 's' ? specialDown(e.a, 0, 0) : specialUp(e.a, 0, 0);
                }
                recordCallbackDone();
            }
            ticks += 16667;
            recordCallback(REC_DISPLAY);
            drawHeadless();
            recordFrameEnd();
            recordCallback(REC_UPDATE);
            updateDrawnFrame();
            recordCallbackDone();
        }
        finishRecorder();
        endProcess = exit;
        double recordedZ = player1.z;
        EXPECT_EQ(recordedZ > 2.0, help) << "player 1, stopped a third of a cell off the side corridor, goes down it only with help";

        Recording recording;
        ReadResult result = readRecordingFile(path.c_str(), recording);
        ASSERT_EQ(result.status, READ_OK) << result.message;
        EXPECT_EQ(recording.records.front().type == REC_RULES, help);
        // The replay starts from a fresh world (corner help off) and takes the rules from the recording.
        ReplaySummary s = replay(recording, firstId);
        EXPECT_EQ(cornerHelp, help);
        EXPECT_EQ(s.divergedFrame, -1) << s.reason;
        EXPECT_EQ(player1.z, recordedZ);
        cornerHelp = false;
    }
}

// The frame at which a frame-end record index lies.
int frameOf(const Recording& recording, size_t index)
{
    int frame = 0;
    while (recording.frameEnds[frame] < index)
        ++frame;
    return frame;
}

TEST(Replay, TamperingIsFoundAtItsFrame)
{
    RecordedGame game;
    Recording original = game.read();

    struct Case {
        const char* what;
        bool (*change)(Recording& r, size_t& at);  // returns false when nothing to change was found
        const char* reason;
    };
    const Case cases[] = {
        {"a checksum bit flipped",
         [](Recording& r, size_t& at) {
             for (at = 1; at < r.records.size() && r.records[at].type != REC_CHECKSUM; ++at) {
             }
             for (++at; at < r.records.size() && r.records[at].type != REC_CHECKSUM; ++at) {
             }
             if (at == r.records.size())
                 return false;
             r.records[at].checksum ^= 1;
             return true;
         },
         "the world's checksum differs"},
        {"a console line changed",
         [](Recording& r, size_t& at) {
             for (at = r.frameEnds[0]; at < r.records.size(); ++at)
                 if (r.records[at].type == REC_OUTPUT) {
                     r.records[at].text += "x";
                     return true;
                 }
             return false;
         },
         "the console output differs"},
        {"the clock of one frame read later",
         [](Recording& r, size_t& at) {
             // From frame 50 on the clock reads a tenth of a second later: that frame's step stays capped but
             // frameTime moves on, which the next checksum (frame 60) holds.
             at = r.frameEnds[49] + 1;
             for (; at < r.frameEnds[50]; ++at)
                 if (r.records[at].type == REC_CLOCK) {
                     for (size_t i = at; i < r.records.size(); ++i)
                         if (r.records[i].type == REC_CLOCK)
                             r.records[i].a += 100000;
                     return true;
                 }
             return false;
         },
         "the world's checksum differs"},
    };
    for (const Case& c : cases) {
        Recording tampered = original;
        size_t at = 0;
        ASSERT_TRUE(c.change(tampered, at)) << c.what;
        ReplaySummary s = replay(tampered, game.firstId);
        EXPECT_EQ(s.reason, c.reason) << c.what;
        EXPECT_GE(s.divergedFrame, frameOf(tampered, at)) << c.what;
        if (tampered.records[at].type != REC_CLOCK) {
            EXPECT_EQ(s.divergedFrame, frameOf(tampered, at)) << c.what;
        }
    }
}

TEST(Replay, AMissingKeyPressIsFoundByTheNextChecksumAtTheLatest)
{
    RecordedGame game;
    Recording tampered = game.read();
    // Drop the first Enter (player 1's bomb): everything after it differs.
    size_t at = 0;
    while (!(tampered.records[at].type == REC_KEY_DOWN && tampered.records[at].a == 13))
        ++at;
    int frame = frameOf(tampered, at);
    tampered.records.erase(tampered.records.begin() + at);
    for (size_t& end : tampered.frameEnds)
        if (end > at)
            --end;
    ReplaySummary s = replay(tampered, game.firstId);
    EXPECT_GE(s.divergedFrame, frame);
    EXPECT_LE(s.divergedFrame, frame + CHECKSUM_INTERVAL);
}

TEST(Replay, ADifferentMapIsFoundInTheStartUp)
{
    RecordedGame game;
    Recording recording = game.read();
    game.folder.write(1, std::string(MAP_ONE) + "W\n");
    ReplaySummary s = replay(recording, game.firstId);
    EXPECT_EQ(s.divergedFrame, 0) << "the map's echo and the world differ";
}

TEST(Replay, AGameCutShortReplaysToItsLastWholeFrame)
{
    RecordedGame game;
    std::ifstream in(game.path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Half the file: a kill in the middle of a frame.
    Recording recording;
    ReadResult result = readRecording((const uint8_t*)bytes.data(), bytes.size() / 2, recording);
    ASSERT_EQ(result.status, READ_OK);
    EXPECT_FALSE(recording.complete);
    EXPECT_GT(result.droppedBytes, 0u);
    ReplaySummary s = replay(recording, game.firstId);
    EXPECT_EQ(s.divergedFrame, -1) << s.reason;
    EXPECT_FALSE(s.quit);
    EXPECT_EQ(s.frames, (int)recording.frameEnds.size() - 1);
}

}  // namespace
