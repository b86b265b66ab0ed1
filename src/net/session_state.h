// The record of one network game's conversation, shared by the files of its handshake, its exchange of
// inputs, its checksum comparison, its ends and its figures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/packet.h"
#include "net/rollback.h"
#include "net/session.h"

// Silence for this long means the other side is gone.
const double LOST_SECONDS = 3.0;

struct SessionState {
    SessionOptions options;
    Rollback rollback;
    SampleInput sampleInput = nullptr;
    double period = 1.0 / 60.0;  // seconds per frame
    double nextFrameAt = 0.0;
    double lastHeard = 0.0;
    double endingSince = 0.0;
    int inputDelay = 0;
    int roundTripMs = 0;
    int localPlayer = 0;    // the player this side plays: 0 the host or the room's creator
    int players = 2;        // who play: the host's side and the joiners in their seats' order
    int peerReceived[NET_MAX_PLAYERS] = {};  // frames of this side's input each other player holds
    int endFrame = -1;      // a player left: the game is the frames before this one
    bool cancelled = false; // the player gave up waiting for the other
    bool leaving = false;
    bool peerLeft = false;
    bool peerGone[NET_MAX_PLAYERS] = {};  // the player's connection closed after a goodbye
    // A player who left a battle that three or more still played: his seat holds no keys from this frame on
    // (-1: he plays). Every side has it from his goodbye, so every side plays the same still seat.
    int stillFrom[NET_MAX_PLAYERS] = {-1, -1, -1, -1};
    bool over = false;      // the game has ended and the network is closed
    double advantage[NET_MAX_PLAYERS] = {};  // frames this side runs ahead of each other player, smoothed
    int newestHeard[NET_MAX_PLAYERS] = {};   // the newest frame each other player said he was at
    double lastHeardFrom[NET_MAX_PLAYERS] = {};
    double lastProgress = 0.0;  // when this side's frames or the other side's inputs last moved on
    int progressFrame = 0;      // the frame to run next and the other side's inputs held, then
    int progressInputs = 0;
    bool agreedCornerHelp = false;
    bool startWanted = false;   // the room's creator starts with the players there (his key)
    double inputSentAt[FRAME_RING] = {};
    StartPacket start = {};     // what the game began with, as the start packet said it  // when each of this side's inputs was first sent, for the round trip shown
};

// What the figures of a game count.
struct SessionFigures {
    double startedAt = 0.0;
    double lastAdvance = 0.0;
    double longestGap = 0.0;
    long long longGaps = 0;   // gaps between two frames longer than 100 ms of game time
    long long malformed = 0;
    double cpuSeconds = 0.0, cpuMost = 0.0;
    long long cpuFrames = 0;
    uint64_t bytesSent = 0, bytesReceived = 0;
};

extern SessionState session;
extern SessionFigures figures;

// Sends one of the game's packets to the other side.
void sendPacket(const uint8_t* data, size_t size, bool reliable);

// The figures of a frame that ran: the processor time it took, and the gap since the one before.
void countFrame(double cpuSpent, double at);
// The processor time this thread has used, in seconds.
double cpuNow();

// Another side's checksums: kept until this side confirms their frames.
void noteChecksum(const FrameChecksum& c);
// The player a packet or a goodbye came from: the relay's seat, or the one other player of a direct game.
int playerOf(int seat);
// Compares the kept checksums with this side's; ends the game (status 4) and returns false when they differ.
bool compareChecksums(int& status);
// The two games differ at frame: says so, keeps the world's text, tells the other side when found here.
bool differ(int& status, int frame, bool foundHere);

// Keeps the figures of the network and closes it.
void closeNetwork(int waitMs);
// Ends the game with this status once what is final is written; returns false.
bool finish(int& status, int code);
