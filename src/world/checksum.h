// World checksum: one 64-bit hash of every record, the players, the exit, the camera, the flags and the generator.
#pragma once

#include <cstdint>

// Folds bytes into an FNV-1a hash; start from CHECKSUM_START.
const uint64_t CHECKSUM_START = 14695981039346656037ull;
uint64_t checksumBytes(uint64_t hash, const void* bytes, unsigned long size);

// The whole game state that the frame update reads and writes, lists in their order, numbers bit for bit.
uint64_t worldChecksum();
