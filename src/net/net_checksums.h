// The checksums of this side's confirmed frames, kept for the comparison with the other side's.
#pragma once

#include <cstdint>

// Frames between two checksums of the world (the recordings' interval).
const int NET_CHECKSUM_INTERVAL = 30;

// Forgets every kept checksum (a game begins).
void clearNetChecksums();
// Keeps the checksum of a confirmed frame that ends a checksum interval.
void keepNetChecksum(int frame, uint64_t hash);
// The checksum of a confirmed frame that ends a checksum interval; false when none is kept for it.
bool netChecksum(int frame, uint64_t& hash);
// The newest confirmed frame with a checksum, or -1.
int lastChecksumFrame();
