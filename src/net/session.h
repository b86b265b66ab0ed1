// The network game's conversation: the handshake, inputs each frame, checksums, and how a game ends.
#pragma once

#include <vector>

#include "net/net.h"
#include "net/net_keys.h"
#include "net/packet.h"

// Exit statuses of the network game program.
enum {
    NET_EXIT_DONE = 0,      // a player left with Escape
    NET_EXIT_USAGE = 2,     // a bad command line, or a recording that cannot be written
    NET_EXIT_LOST = 3,      // the other side went silent, or never answered
    NET_EXIT_DESYNC = 4,    // the two games differed
    NET_EXIT_REFUSED = 5,   // the handshake failed: another version, other data, a full game
    NET_EXIT_INCOMPLETE = 6,  // a player left, but a write failed: the recording ends before the game did
};

struct SessionOptions {
    bool host = false;
    const char* address = nullptr;  // the joiner's host name or address; the relay server's
    bool relay = false;             // through a room of the relay server at address (the host creates it)
    const char* room = nullptr;     // the joiner's room code
    int port = NET_DEFAULT_PORT;
    double speed = 1.0;             // frames come this many times faster than 60 a second (tests)
    bool (*pump)() = nullptr;       // keeps a window alive while waiting; false calls the waiting off
    // The room's creator: what the game is (a battle names an online seat for each player, his own first),
    // and corner help, which every side then plays with.
    NetGame game;
    bool cornerHelp = false;
    int startWith = 0;  // the creator starts once this many players are in the room (tests; 0: the seats full)
};

// Another protocol version and simulation build for this side's hello (0: the game's own); set only by the
// tests' program of faults, never by the game.
extern uint16_t announcedProtocolFault;
extern uint64_t announcedBuildFault;
// Hosts or joins and shakes hands; false with the exit status when no game came of it.
bool connectSession(const SessionOptions& options, int& status);
// The player this side plays: 0 (host, the room's creator), 1 (joiner), or the joiner's seat in a battle's room.
int localPlayer();
// What the handshake agreed: the game and corner help.
const NetGame& agreedGame();
bool agreedCornerHelp();
// A watcher plays the game the room creator's start packet names (null: one this build cannot read); returns
// its players, or 0 with the reason said when the creator's versions, data or build differ from this side's.
int watchGame(const StartPacket* start);
// A side that started again plays the game of the start it kept as this player; returns its players (0: a start
// this build cannot play).
int rejoinGame(const SessionOptions& options, const StartPacket& start, int player);
// The start the game began with (kept by a side so that it can come back after it started again).
const StartPacket& agreedStart();
// The room's creator starts the game with the players already there (the others' seats go to the computer).
void startWithPlayersThere();
// This side's input for a new frame; false when the player leaves instead.
typedef bool (*SampleInput)(int frame, NetInput& input);
// Starts the frames once the game has started up.
void startSession(SampleInput sample);
// Plays on from frame, where a side that started again caught up: inputs[p] holds player p's inputs from frame 0,
// this side's own up to the last the room kept.
void resumeSession(SampleInput sample, int frame, const std::vector<NetInput>* inputs);
// A player who left before this side caught up: his seat stands still from frame, as in the others' games.
void holdSeatStill(int player, int frame);
// Handles what arrived and runs the next frame when it is due. False once the game is over (status set).
bool sessionTick(int& status);
// Seconds until the next frame is due (0 when it is).
double sessionWait();
// True when the frame after the one due is due as well: the side is catching up.
bool sessionBehind();
// This side leaves (Escape): the game ends once both sides hold every input before the last frame.
void leaveSession();
// Where the world goes as text should the two games differ (null: nowhere).
void setWorldReport(const char* path);
// The program ends without Escape (its window closed): the other side is told at once, the recording closed.
void abandonSession();
// The other player said goodbye before the game ended.
bool sessionPeerLeft();
// Seconds on a monotonic clock.
double now();
// One line of figures on standard error: frames, rollbacks, replays, freezes, delay, round trip, bytes, CPU.
void printSessionStats();
