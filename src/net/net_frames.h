// The game's frames in a network game: fixed 1/60 s steps on a counted clock, both players' inputs as key
// events, and every confirmed frame written as a recording and printed, the same on both sides.
#pragma once

#include <cstdint>
#include <string>

#include "net/packet.h"

// Clock ticks (nanoseconds) of one frame: a hair under 1/60 s, so every frame is exactly one simulation step.
const int64_t NET_FRAME_TICKS = 16666666;
// Frames between two checksums of the world (the recordings' interval).
const int NET_CHECKSUM_INTERVAL = 30;

// Puts the clock on the frame counter (and the recording's start-up records); call before the game starts up.
void startNetClock();
// After the start-up: the start-up's output and checksum become frame 0 of the recording (path may be null);
// from now on the console is held back until each frame is confirmed. False when the file cannot be written.
bool beginNetFrames(const char* recordingPath, const char* gameVersion, std::string& error);
// The drawing of a new frame in a window (null: none, the drawn frame's timers alone).
extern void (*netDrawFrame)();
// A test's fault: every run of this frame first disturbs the random generator, so this side's game differs.
extern int netFaultFrame;
// Runs one frame; the rollback's RunFrame.
void runNetFrame(int frame, NetInput player1, NetInput player2, bool replaying);
// The frame's results become the game's: its recording bytes are written and its console lines printed.
void confirmNetFrame(int frame, NetInput player1, NetInput player2);
// The checksum of a confirmed frame that ends a checksum interval; false when none is kept for it.
bool netChecksum(int frame, uint64_t& hash);
// The newest confirmed frame with a checksum, or -1.
int lastChecksumFrame();
// Ends the recording (its end mark) and closes it.
void endNetFrames();
// Writes a line of the network layer ("net: " and the text), past the held-back console, at once.
void netSay(const char* format, ...) __attribute__((format(printf, 1, 2)));
