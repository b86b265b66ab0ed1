// The network layer through the relay server: a room instead of a direct line to the other player. The layer
// over ENet hands its calls here while a room is in use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/net.h"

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
int relaySeat();
// False once the server refused the room, closed it or went silent: no other player can come any more.
bool relayListening();
