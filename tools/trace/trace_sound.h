// The tracing sound layer's running hash of every call, and how many calls it has seen.
#pragma once

#include <cstdint>

extern uint64_t soundTraceHash;
extern long soundTraceCalls;

// Starts the hash afresh and puts the master volume back to its start value.
void resetSoundTrace();
// How often a sample file was played since the reset.
long soundTracePlays(const char* path);
