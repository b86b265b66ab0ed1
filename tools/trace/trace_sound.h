// The tracing sound layer's running hash of every call, and how many calls it has seen.
#pragma once

#include <cstdint>

// Folds bytes into an FNV-1a hash that starts from TRACE_START.
const uint64_t TRACE_START = 14695981039346656037ull;
uint64_t traceBytes(uint64_t hash, const void* bytes, unsigned long size);

extern uint64_t soundTraceHash;
extern long soundTraceCalls;

// Starts the hash afresh and puts the master volume back to its start value.
void resetSoundTrace();
// How often a sample file was played since the reset.
long soundTracePlays(const char* path);
