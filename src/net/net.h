// The network layer: one other player over UDP, whole packets in and out. Nothing else in the game names the
// library underneath; every line it prints begins with "net: ".
#pragma once

#include <cstddef>
#include <cstdint>

const int NET_DEFAULT_PORT = 7355;

enum NetEventKind {
    NET_NOTHING = 0,
    NET_CONNECTED,     // the other player is there (the host: someone joined; the joiner: the host answered)
    NET_PACKET,        // a packet from the other player: data and size, valid until the next netPoll
    NET_DISCONNECTED,  // the other player is gone (left, timed out, or never answered)
};

struct NetEvent {
    NetEventKind kind = NET_NOTHING;
    const uint8_t* data = nullptr;
    size_t size = 0;
    // The packet came in order on the reliable channel: a forger would need its sequence, not only the
    // other player's address.
    bool reliable = false;
    // Whose it is, or who came or went: a seat of the relay's room; -1 for the one other player of a direct game.
    int seat = -1;
};

// Waits for players on the UDP port of every address. False, with the reason printed, when it cannot.
bool netHost(int port);
// Calls the host; the connection's outcome arrives as an event. False when the name does not resolve.
bool netJoin(const char* host, int port);
// Creates a room of so many seats (2 to 4) on the relay server at host:port and prints its code and link; each
// other player's arrival in it comes as NET_CONNECTED. False, with the reason printed, when the name does not
// resolve.
bool netCreateRoom(const char* host, int port, int seats = 2);
// Joins the room of this code on the relay server; NET_CONNECTED once this side sits in it with the other player.
bool netJoinRoom(const char* host, int port, const char* code);
// False once no other player can arrive: the relay server refused the room, closed it or went silent.
bool netListening();
// The next event, waiting up to waitMs for one. A second caller while a game has its player is turned away
// with the refusal packet given to netSetRefusal, and nothing of his reaches the game. No packet longer than
// the game's longest is taken, from anyone.
NetEvent netPoll(int waitMs);
// Lets the caller go (refused, or silent too long): the host waits for another, who may take his place.
void netDrop();
// Lets the member of this seat of the room go, the others staying.
void netDropSeat(int seat);
// This side's seat: in a room as the server gave it (-1 until then), else 0 for the host and 1 for the joiner.
int netSeat();
// Sends to the other player: reliable ones arrive once and in order, the rest may be lost or come twice.
void netSend(const uint8_t* data, size_t size, bool reliable);
// The packet sent to a caller when the game already has its player.
void netSetRefusal(const uint8_t* data, size_t size);
// The round trip to the other player as the layer measures it, in milliseconds.
int netRoundTrip();
// Bytes handed to UDP and received from it since the start (headers of the layer included, not UDP's or IP's).
uint64_t netBytesSent();
uint64_t netBytesReceived();
// Says goodbye (waiting up to waitMs for the other side to hear it) and closes everything.
void netClose(int waitMs);
// The addresses of this machine others may call, one per line into text (at most size bytes).
void netLocalAddresses(char* text, size_t size);
