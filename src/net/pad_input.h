// The first pad as this side's input in a network game: the same controls as player 1's pad in a local game.
#pragma once

#include "net/packet.h"
#include "pad/pad.h"

// What the pad held at its last reading, so a press counts once and the stick keeps its hysteresis.
struct PadMemory {
    bool stick[4] = {};  // right, left, down, up
    bool start = false;
    bool back = false;
};

// The held controls of the pad now, and Start and Back as presses of pause and the information screen when
// they go down. A pad that is not there holds nothing.
NetInput padInput(const PadState& pad, PadMemory& memory);
