// A hash of the whole game state: every record, both players, the exit, flags, clock, generator, sound calls.
// The clock's bookkeeping (lastFrameTime) is left out: the rules never read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// FNV-1a over raw bytes: every double is hashed bit for bit, so a last-digit difference shows.
struct WorldHash {
    uint64_t value = 1469598103934665603ull;
    void bytes(const void* data, size_t size);
    void text(const std::string& s);
    template <class T>
    void add(const T& v)
    {
        bytes(&v, sizeof v);
    }
};

// Adds everything the game logic holds (not the clock when withClock is false: two ways of reaching the
// same moment may sum their frame times in another order), then the sound calls made since the last
// call, which it clears. Returns the count of bursts among those calls.
int hashWorld(WorldHash& h, bool withClock = true);
