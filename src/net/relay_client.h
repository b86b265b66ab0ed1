// A member of a relay server's room: who sits where, what each of the server's messages means to the game, and
// what this side says to the server. The transports under it (ENet on the desktop, a WebSocket in the page)
// only move the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/net.h"

// A watcher's inputs, as the server sends them: a seat's inputs from frame first on, two bytes each.
typedef void (*RelayInputsHandler)(int seat, uint32_t first, const uint8_t* inputs, int count);

struct RelayCall {
    const char* serverName;
    int port;
    const char* code = nullptr;  // the room to join or watch; none: this side creates one
    int seats = 2;               // the seats of the room this side creates
    bool watch = false;          // watches the room; plays no seat
    RelayInputsHandler inputsHandler = nullptr;
    const char* pageAddress = nullptr;  // where the link to the room points (none: the server's own page)
    bool sayCommand = true;      // the creator prints the desktop command that joins the room
};

// A new member; false, with the reason printed, when the code is not a room code.
bool beginRelayClient(const RelayCall& call);
// What this side says once its line to the server is open: create, join, watch, or come back to its seat.
size_t relayOpening(uint8_t* out);
// What a message of the server means to the game; NET_NOTHING for what the game need not hear. A packet's data
// points into data. reliable: how the transport carried it.
NetEvent relayHeard(const uint8_t* data, size_t size, bool reliable);
// The game's packet wrapped for the server, its inputs where the server keeps them; 0 when nobody would get it.
size_t relayWrap(uint8_t* out, const uint8_t* data, size_t size);
// The line to the server dropped: true while this side may call it again to take its seat back (its token
// held, the game under way, and the time to come back not over).
bool relayCallAgain();
// The line to the server is gone for good: why, printed, and the event that ends the game.
NetEvent relayLineLost(bool everConnected);
// The message that lets the member of this seat go (-1: the one other member), and the seat marked free; 0 when
// no one sits there.
size_t relayDropMessage(uint8_t* out, int seat);
// This side leaves on purpose: the server holds no seat for it.
size_t relayLeaveMessage(uint8_t* out);
// Forgets the room.
void endRelayClient();

int relaySeat();
// False once the server refused the room, closed it or the line is lost: no other player can come any more.
bool relayListening();
// Some other seat is taken.
bool relayHasPartner();
// Another player's line is in trouble (the server holds his seat), or this side is calling the server again.
bool relayMemberAway();
// This side's line dropped mid-game and it is calling the server again.
bool relayReturning();
// The server closed the watched room because every player had left (every input was sent before that).
bool relayGameOver();
