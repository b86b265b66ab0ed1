// The seat a restarted game takes back: what the server gave this side for a room, kept in a file per room code
// until the game ends, so the same command run again finds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "relay/relay.h"

struct SavedSeat {
    std::string server;  // the relay server's name and port, as the command gave them
    int port = 0;
    int seat = -1;
    uint8_t token[RELAY_TOKEN_SIZE] = {};
    std::vector<uint8_t> start;  // the start packet the game began with
    int pid = 0;                 // the process that plays the seat: while it lives, the seat is not to be taken
};

// Keeps the seat of the room of this code (private to this user); false when it cannot be written.
bool saveSeat(const char* code, const SavedSeat& seat);
// The seat kept for the room of this code; false when none is kept, the file is not one of ours, or the game
// that kept it still runs (another game of the same player in the same room).
bool loadSeat(const char* code, SavedSeat& seat);
// The game in that room ended: nothing is kept for it any more.
void forgetSeat(const char* code);
