// Fuzz entry points: each feeds one input through the reader the game uses. Shared by libFuzzer and the replayer.
#pragma once

#include <cstddef>
#include <cstdint>

// Sends the console to /dev/null: the readers print a line per cell or per failure.
void silenceConsole();

int fuzzMap(const uint8_t* data, size_t size);
int fuzzBmp(const uint8_t* data, size_t size);
// The first half of the input is the colour file, the second half the mask.
int fuzzBmpAlpha(const uint8_t* data, size_t size);
int fuzzObj(const uint8_t* data, size_t size);
// A recording read and, when it reads, replayed headless.
int fuzzRecording(const uint8_t* data, size_t size);
// A packet of the network game read and, when it holds inputs, handed to a rollback session.
int fuzzNetPacket(const uint8_t* data, size_t size);
// Messages of four members (two from one address) into the relay server's rooms; nothing may be left after.
int fuzzRelayMessages(const uint8_t* data, size_t size);
// Two browsers' bytes (a request, or WebSocket frames after a good hand-shake) into the server's web side.
int fuzzWebSocket(const uint8_t* data, size_t size);

// The entry for a target name ("map", "bmp", "bmp_alpha", "obj", "recording", "net_packet", "relay_messages",
// "websocket"); null when unknown.
typedef int (*FuzzEntry)(const uint8_t* data, size_t size);
FuzzEntry fuzzEntryNamed(const char* name);
