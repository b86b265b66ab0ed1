// Rollback: both players' inputs by frame, the other side's predicted until it arrives, and frames replayed
// from a snapshot when a prediction was wrong.
#pragma once

#include <cstdint>

#include "net/packet.h"
#include "net/snapshot.h"

// Frames a late input may still correct by replaying; a side this far ahead of the other's inputs waits.
const int ROLLBACK_WINDOW = 8;
// Frames kept in the rings: the window, the input delay and the frames not yet confirmed, with room to spare.
const int FRAME_RING = 64;

// Runs one frame of the game with both players' inputs; replaying is set for frames already shown once
// (no sound, no fire marks, no drawing).
typedef void (*RunFrame)(int frame, NetInput player1, NetInput player2, bool replaying);
// A frame whose inputs are both final and whose last run used them: its results are the game's.
typedef void (*ConfirmFrame)(int frame, NetInput player1, NetInput player2);

struct RollbackStats {
    long long rollbacks = 0;       // restores
    long long replayedFrames = 0;  // frames run again after a restore
    int longestReplay = 0;
    long long waits = 0;           // ticks on which the side could not advance
};

struct Rollback {
    int localPlayer = 0;         // 0: this side plays player 1; 1: player 2
    int next = 0;                // the frame simulated next
    int known[2] = {0, 0};       // inputs held for frames 0 to known[p] - 1
    int checked = 0;             // frames below this were run with the other side's real input
    int confirmed = 0;           // frames below this are confirmed
    NetInput inputs[2][FRAME_RING] = {};
    NetInput used[FRAME_RING] = {};  // the other side's input the last run of each frame used
    Snapshot starts[FRAME_RING];     // the world as each frame began
    RunFrame run = nullptr;
    ConfirmFrame confirm = nullptr;
    RollbackStats stats;
};

// Sets up a session at frame 0 for the player this side plays (0 or 1).
void startRollback(Rollback& r, int localPlayer, RunFrame run, ConfirmFrame confirm);
// This side's input for the next frame it has none for; false when that frame is too far ahead.
bool addLocalInput(Rollback& r, NetInput input);
// The other side's inputs for count frames from first (a packet's run); frames already held or too far
// ahead are ignored. Returns how many were new.
int addRemoteInputs(Rollback& r, uint32_t first, const NetInput* inputs, int count);
// Whether the next frame may run now: its own input is there and it lies within the window.
bool canAdvance(const Rollback& r);
// Replays what the other side's new inputs corrected, runs the next frame, and confirms what became final.
// Returns false (and only corrects and confirms) when the next frame may not run yet.
bool advanceRollback(Rollback& r);
// Corrects and confirms without running a new frame (the game is ending).
void settleRollback(Rollback& r);
// The other side's input this side assumes for a frame it has not received: the last held controls.
NetInput predictedInput(const Rollback& r, int frame);
