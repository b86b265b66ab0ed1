// A pad layer without pads: for builds, tools and tests that run without SDL's game controller support.
#include "pad/pad.h"

bool padInit()
{
    return false;
}

void padRead(PadState pads[PAD_SLOTS])
{
    for (int slot = 0; slot < PAD_SLOTS; ++slot)
        pads[slot] = PadState{};
}

void padClose() {}
