// The game's one pseudo-random generator: never seeded, so every run draws the same sequence.
#pragma once

#include <cstdint>

extern uint32_t randomState;

// Next value, 0 to 32767.
int nextRandom();
