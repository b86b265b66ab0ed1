// Replaying a recorded game: the recorded callbacks run in their order, the clock answers with the recorded
// readings, and the console output and world checksums are compared with the recording's as they come.
#pragma once

#include <string>

#include "demo/recording.h"

struct ReplaySummary {
    int frames = 0;        // frames replayed after the start-up
    int drawnFrames = 0;   // display callbacks among them
    int checksums = 0;     // checksums compared
    int divergedFrame = -1;  // the first frame that differed from the recording (0: the start-up), or -1
    std::string reason;    // what differed there
    bool quit = false;     // the replayed game quit (the quit key)
    double playSeconds = 0.0;  // recorded time from the end of the start-up to the last clock reading replayed
};

// Prepares the replay of recording (kept by the caller until the replay ends). The clock's tick source and the
// quit key now belong to the replay and the console is teed. Headless: the start-up's own output is held back.
void beginReplay(const Recording& recording, bool headless);
// Call once the start-up has run (startHeadless, or the game's window and loadAssets). Compares it with frame 0;
// headless, it then prints the recorded start-up output, which holds the lines only a live game prints.
void endReplayStartUp();
// Runs the next frame; drawFrame does the display callback's work. Returns false once nothing is left to run.
bool replayFrame(void (*drawFrame)());
// Goes on with the same recording read again after it grew (a game still being recorded): the frames
// replayed so far must be the start of longer.
void followReplay(const Recording& longer);
// Seconds from the end of the start-up to the next frame's last clock reading in the recorded game.
double nextFrameSeconds();
const ReplaySummary& replaySummary();

// The start-up without a window: loadAssets without GL. The caller chooses a sound layer that plays nowhere.
void startHeadless();
// The display callback's effect on the game without drawing: the drawn-frame timers, then the clock step.
void drawHeadless();
