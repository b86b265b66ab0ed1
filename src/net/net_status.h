// What the window of a network game shows about the connection: filled by the handshake, the relay layer and
// the exchange of inputs as things happen, read only by the drawing. Nothing here reaches the game.
#pragma once

enum NetPhase {
    NET_PHASE_CALLING = 0,  // calling the other player's machine or the relay server
    NET_PHASE_WAITING,      // hosting, or in a room: waiting for the other player
    NET_PHASE_MEETING,      // the other player is there: versions checked, round trip measured
    NET_PHASE_PLAYING,
};

struct NetStatus {
    NetPhase phase = NET_PHASE_CALLING;
    bool relay = false;
    int seat = 0;              // 0: player 1 (the host, the room's creator), 1: player 2
    char where[160] = "";      // the address called, or the relay server as HOST:PORT
    int port = 0;              // the UDP port hosted on
    char addresses[512] = "";  // this machine's addresses, for a host to give
    char room[32] = "";        // the room's code once the server gave it
    char link[200] = "";       // the room's link for a browser
    bool partner = false;      // the other seat is taken
    int seats = 2;             // a battle's room: its online seats, each taken or not, and whose the creator's key
    bool taken[4] = {};        // starts a battle's room with those there
    bool mayStart = false;
    int roundTripMs = -1;      // to the other player; -1 until measured
    double lastAdvance = 0.0;  // when the game last ran a new frame (monotonic seconds)
    char said[512] = "";       // the network layer's last line, without "net: "
};

extern NetStatus netStatus;
