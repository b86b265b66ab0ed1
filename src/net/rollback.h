// Rollback: every player's inputs by frame, the others' predicted until they arrive, and frames replayed
// from a snapshot when a prediction was wrong.
#pragma once

#include <cstdint>

#include "net/packet.h"
#include "net/snapshot.h"

// Frames a late input may still correct by replaying; a side this far ahead of another's inputs waits.
const int ROLLBACK_WINDOW = 8;
// Frames kept in the rings: the window, the input delay and the frames not yet confirmed, with room to spare.
const int FRAME_RING = 64;

// Runs one frame of the game with every player's input (inputs[p] for player p of the session's players);
// replaying is set for frames already shown once (no sound, no fire marks, no drawing).
typedef void (*RunFrame)(int frame, const NetInput* inputs, bool replaying);
// A frame whose inputs are all final and whose last run used them: its results are the game's.
typedef void (*ConfirmFrame)(int frame, const NetInput* inputs);

struct RollbackStats {
    long long rollbacks = 0;       // restores
    long long replayedFrames = 0;  // frames run again after a restore
    int longestReplay = 0;
    long long waits = 0;           // ticks on which the side could not advance
};

struct Rollback {
    int players = 2;             // 2 to NET_MAX_PLAYERS
    int localPlayer = 0;         // the player this side plays
    int next = 0;                // the frame simulated next
    int known[NET_MAX_PLAYERS] = {};    // inputs held for frames 0 to known[p] - 1
    int checked[NET_MAX_PLAYERS] = {};  // frames below this were run with player p's real input
    int confirmed = 0;           // frames below this are confirmed
    NetInput inputs[NET_MAX_PLAYERS][FRAME_RING] = {};
    NetInput used[NET_MAX_PLAYERS][FRAME_RING] = {};  // the input each player's last run of each frame used
    Snapshot starts[FRAME_RING];     // the world as each frame began
    RunFrame run = nullptr;
    ConfirmFrame confirm = nullptr;
    RollbackStats stats;
};

// Sets up a session of so many players at frame 0 for the player this side plays.
void startRollback(Rollback& r, int localPlayer, RunFrame run, ConfirmFrame confirm, int players = 2);
// Moves a session just started on to begin at frame: the world as it stands is that frame's start, and every
// player's inputs are held up to it (a side that started again and caught up).
void beginRollbackAt(Rollback& r, int frame);
// This side's input for the next frame it has none for; false when that frame is too far ahead.
bool addLocalInput(Rollback& r, NetInput input);
// Another player's inputs for count frames from first (a packet's run); frames already held or too far
// ahead are ignored. Returns how many were new.
int addPlayerInputs(Rollback& r, int player, uint32_t first, const NetInput* inputs, int count);
// The other player's, in a game of two.
int addRemoteInputs(Rollback& r, uint32_t first, const NetInput* inputs, int count);
// The fewest frames of input held from any other player: the frames every other side has been heard for.
int othersKnown(const Rollback& r);
// Whether the next frame may run now: its own input is there and it lies within the window.
bool canAdvance(const Rollback& r);
// Replays what the others' new inputs corrected, runs the next frame, and confirms what became final.
// Returns false (and only corrects and confirms) when the next frame may not run yet.
bool advanceRollback(Rollback& r);
// Corrects and confirms without running a new frame (the game is ending).
void settleRollback(Rollback& r);
// The input this side assumes for a player on a frame it has not received: the last held controls.
NetInput predictedInput(const Rollback& r, int player, int frame);
