// kabumi-demo: records a game as it is played, shows it again, checks it without a window, or times it.
#include <GL/freeglut.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "demo/console.h"
#include "demo/recorder.h"
#include "demo/recording.h"
#include "demo/replay.h"
#include "input/keys.h"
#include "pad/pad.h"
#include "render/render.h"
#include "render/window.h"
#include "shell/full_screen_x11.h"
#include "shell/game_window.h"
#include "shell/still_screen.h"
#include "sim/frame_steps.h"
#include "world/world.h"

static const char* const usage =
    "usage: kabumi-demo record FILE     play the game and record it into FILE\n"
    "       kabumi-demo record --corner-help FILE   the same with corner help in every mode (the file carries it)\n"
    "       kabumi-demo play FILE       show a recorded game at its pace (Escape stops)\n"
    "       kabumi-demo check FILE      replay without window or sound; print the game's console output;\n"
    "                                   exit 0 when it matches the recording, 1 when it diverges\n"
    "       kabumi-demo timedemo FILE   replay with drawing as fast as possible and print the frame rate\n"
    "Exit status 2: bad command or a file that is not a readable recording; 3: record could not write every\n"
    "frame (the file ends at the last one it took).\n";

static const char* filePath;

static double wallSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + now.tv_nsec * 1e-9;
}

// ---- record ----

static void recKeyDown(unsigned char key, int x, int y)
{
    recordKey(REC_KEY_DOWN, key);
    keyDown(key, x, y);
    recordCallbackDone();
}

static void recKeyUp(unsigned char key, int x, int y)
{
    recordKey(REC_KEY_UP, key);
    keyUp(key, x, y);
    recordCallbackDone();
}

static void recSpecialDown(int key, int x, int y)
{
    recordSpecial(REC_SPECIAL_DOWN, key);
    specialDown(key, x, y);
    recordCallbackDone();
}

static void recSpecialUp(int key, int x, int y)
{
    recordSpecial(REC_SPECIAL_UP, key);
    specialUp(key, x, y);
    recordCallbackDone();
}

static void recMouse(int button, int state, int x, int y)
{
    recordMouse(button, state, x, y);
    mouseButton(button, state, x, y);
    recordCallbackDone();
}

static void recMotion(int x, int y)
{
    recordMotion(x, y);
    mouseMotion(x, y);
    recordCallbackDone();
}

// The pads' changes since the last frame, recorded as the keys they press: a replay reads no pad.
static void pressPadKeys()
{
    PadKeyEvent events[PAD_KEY_EVENTS];
    int count = readPadKeys(events);
    for (int i = 0; i < count; ++i) {
        const PadKeyEvent& event = events[i];
        if (event.special)
            (event.down ? recSpecialDown : recSpecialUp)(event.code, 0, 0);
        else
            (event.down ? recKeyDown : recKeyUp)((unsigned char)event.code, 0, 0);
    }
}

// The game's own idle, with the pads read here rather than inside the update: the still screen's wait reads the
// wall clock alone, so the recording holds nothing of it, and the pads come in as recorded key events.
static void recIdle()
{
    waitOnStillScreen();
    pressPadKeys();
    recordCallback(REC_UPDATE);
    stepDrawnFrame();
    recordCallbackDone();
}

static void recDisplay()
{
    recordCallback(REC_DISPLAY);
    display();
    recordFrameEnd();
}

// The status of a game that ended as it should, told apart when the file could not take every frame.
static int recordedStatus(int status)
{
    return status == 0 && !recordingWhole() ? EXIT_RECORDING_INCOMPLETE : status;
}

// The quit key: the recording ends inside the callback that ran it.
static void recordedQuit(int status)
{
    finishRecorder();
    exit(recordedStatus(status));
}

static int record(char* program)
{
    std::string error;
    if (!startRecorder(filePath, KABUMI_VERSION, error)) {
        fprintf(stderr, "kabumi-demo: cannot write %s: %s\n", filePath, error.c_str());
        return 2;
    }
    endProcess = recordedQuit;
    padInit();
    // Any other end of the process (the display lost, a failed start-up) leaves the file at its last whole frame.
    atexit(abandonRecorder);
    const GameCallbacks callbacks = {recKeyDown, recKeyUp,  recSpecialDown, recSpecialUp, recMouse,
                                     recMotion,  recIdle,   reshape,        recDisplay};
    int argc = 1;
    char* argv[] = {program, nullptr};
    openGameWindow(&argc, argv, callbacks, true);
    // The window closed: the main loop comes back here, between callbacks, to end the recording.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    recordFrameEnd();  // the start-up is frame 0
    glutMainLoop();
    finishRecorder();
    return recordedStatus(0);
}

// ---- replays ----

static bool readOrExplain(Recording& recording)
{
    ReadResult result = readRecordingFile(filePath, recording);
    if (result.status != READ_OK) {
        fprintf(stderr, "kabumi-demo: %s: %s\n", filePath, result.message.c_str());
        return false;
    }
    if (recording.frameEnds.empty()) {
        fprintf(stderr, "kabumi-demo: %s: holds no whole frame (the game was cut short during its start-up)\n",
                filePath);
        return false;
    }
    if (recording.gameVersion != KABUMI_VERSION)
        fprintf(stderr, "kabumi-demo: note: %s was recorded by kabumi %s; this is %s\n", filePath,
                recording.gameVersion.c_str(), KABUMI_VERSION);
    if (result.droppedBytes)
        fprintf(stderr, "kabumi-demo: note: %s ends inside a frame (the game was cut short); %zu bytes left out\n",
                filePath, result.droppedBytes);
    return true;
}

// One line on standard error: the replay against the recording. Returns the exit status.
static int verdict(double seconds)
{
    const ReplaySummary& s = replaySummary();
    if (s.divergedFrame >= 0) {
        fprintf(stderr, "kabumi-demo: %s: diverged at frame %d of %d: %s\n", filePath, s.divergedFrame, s.frames,
                s.reason.c_str());
        return 1;
    }
    fprintf(stderr, "kabumi-demo: %s: %d frames (%d drawn) over %.1f s of play, %d checksums and the console output matched",
            filePath, s.frames, s.drawnFrames, s.playSeconds, s.checksums);
    if (seconds > 0.0)
        fprintf(stderr, "; %.3f s, %.0f frames/s", seconds, s.frames / seconds);
    fprintf(stderr, "\n");
    return 0;
}

// Frees the replayed level without its console line: the recorded game printed nothing more.
static void emptyWorld()
{
    setConsoleEcho(false);
    setConsoleKeeping(false);
    clearLevel();
}

static int check()
{
    Recording recording;
    if (!readOrExplain(recording))
        return 2;
    // SDL's dummy driver: the sound layer keeps its state without a device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    beginReplay(recording, true);
    double start = wallSeconds();
    startHeadless();
    endReplayStartUp();
    while (replayFrame(drawHeadless)) {
    }
    double seconds = wallSeconds() - start;
    emptyWorld();
    return verdict(seconds);
}

static Recording shown;
static bool timed;
static double replayStart;
static double lastFrameDone;
static double slowestFrame;

static void endShow()
{
    double seconds = wallSeconds() - replayStart;
    emptyWorld();
    if (timed) {
        int frames = replaySummary().drawnFrames;
        char line[160];
        snprintf(line, sizeof line, "%d frames in %.3f seconds: %.1f frames/s (slowest frame %.1f ms)\n", frames,
                 seconds, seconds > 0.0 ? frames / seconds : 0.0, slowestFrame * 1000.0);
        writeConsole(line);
    }
    exit(verdict(0.0));
}

static void timedDisplay()
{
    display();
    double now = wallSeconds();
    if (now - lastFrameDone > slowestFrame)
        slowestFrame = now - lastFrameDone;
    lastFrameDone = now;
}

static void showIdle()
{
    if (!timed) {
        // At the recorded pace: wait until the recorded game reached this frame.
        double wait = nextFrameSeconds() - (wallSeconds() - replayStart);
        if (wait > 0.0) {
            usleep((useconds_t)((wait < 0.05 ? wait : 0.05) * 1e6));
            return;
        }
    }
    if (!replayFrame(timed ? timedDisplay : display))
        endShow();
}

// The viewer's keys and mouse never reach the recorded game; Escape ends the show.
static void viewerKey(unsigned char key, int, int)
{
    if (key == 27)
        endShow();
}
static void ignoreKey(unsigned char, int, int) {}
static void ignoreSpecial(int, int, int) {}
static void ignoreMouse(int, int, int, int) {}
static void ignoreMotion(int, int) {}
// Drawing advances the game's timers, so only the replay draws; an exposed window waits for the next frame.
static void noDisplay() {}

static int show(char* program, bool asTimedemo)
{
    if (!readOrExplain(shown))
        return 2;
    timed = asTimedemo;
    // The timedemo measures drawing and the game, not a sound device.
    if (timed)
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    beginReplay(shown, false);
    const GameCallbacks callbacks = {viewerKey,    ignoreKey, ignoreSpecial, ignoreSpecial, ignoreMouse,
                                     ignoreMotion, showIdle,  reshape,       noDisplay};
    int argc = 1;
    char* argv[] = {program, nullptr};
    openGameWindow(&argc, argv, callbacks, false);
    endReplayStartUp();
    replayStart = lastFrameDone = wallSeconds();
    glutMainLoop();
    return 0;
}

int main(int argc, char** argv)
{
#ifndef __EMSCRIPTEN__
    // F11 and Alt+Enter cover the screen exactly, also without a window manager (the page's browser does its own).
    useX11FullScreen();
#endif
    // Corner help changes the rules: only a recording that carries it may play with it.
    if (argc == 4 && strcmp(argv[1], "record") == 0 && strcmp(argv[2], "--corner-help") == 0) {
        cornerHelp = true;
        argv[2] = argv[3];
        argc = 3;
    }
    if (argc != 3) {
        fputs(usage, stderr);
        return 2;
    }
    // Started by the installed launcher it runs in the game's data folder: a relative name is the player's.
    static std::string path = argv[2];
    const char* callerDir = getenv("KABUMI_CALLER_DIR");
    if (callerDir && *callerDir && path[0] != '/')
        path = std::string(callerDir) + "/" + path;
    filePath = path.c_str();
    if (strcmp(argv[1], "record") == 0)
        return record(argv[0]);
    if (strcmp(argv[1], "play") == 0)
        return show(argv[0], false);
    if (strcmp(argv[1], "timedemo") == 0)
        return show(argv[0], true);
    if (strcmp(argv[1], "check") == 0)
        return check();
    fputs(usage, stderr);
    return 2;
}
