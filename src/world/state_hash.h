// A checksum of the world's state: every record and flag the rules read, so two runs that agree on it agree on the game.
#pragma once

#include <cstdint>

// FNV-1a over the lists, players, exit, flags, camera, clock and random generator. Display-list numbers are
// left out: they name pictures, differ between drivers, and a headless run has none.
uint64_t worldStateHash();
