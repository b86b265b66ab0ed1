// The network layer through the relay server: a room instead of a direct line to the other player. The layer
// over ENet hands its calls here while a room is in use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/net.h"
#include "net/relay_client.h"

bool relayActive();
NetEvent relayPoll(int waitMs);
void relaySend(const uint8_t* data, size_t size, bool reliable);
int relayRoundTrip();
uint64_t relayBytesSent();
uint64_t relayBytesReceived();
void relayClose(int waitMs);
// Lets the member of a seat go (a caller the creator refused or who said nothing): the server frees his seat.
// -1: the one other member of a room of two.
void relayDrop(int seat);
// True while a line to the room is in trouble and may come back: the other player's (the server holds his
// seat) or this side's own (it calls the server again).
bool relayAwaitingReturn();
// Watches the room of this code on the relay server: NET_CONNECTED once watching, then every input of every
// seat from frame 0 through the handler, and NET_DISCONNECTED when the game is over or the room gone.
bool netWatchRoom(const char* host, int port, const char* code, RelayInputsHandler handler);
