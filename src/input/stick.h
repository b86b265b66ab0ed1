// A pad's stick as four direction controls: when one is pushed and when it is let go.
#pragma once

// The stick walks once pushed past half its travel and stops only back inside a third of it,
// so a stick resting near the edge does not flicker between walking and standing.
const int STICK_PRESS = 16384;
const int STICK_RELEASE = 10923;

// Whether one direction of the stick is held, from its travel that way and whether it was held before.
inline bool stickPushed(int value, bool wasHeld)
{
    return value > (wasHeld ? STICK_RELEASE : STICK_PRESS);
}
