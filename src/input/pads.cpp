// Gamepads as key holders: each pad presses and releases its player's key entries beside the keyboard.
#include "input/keys.h"
#include "input/stick.h"
#include "pad/pad.h"
#include "world/battle.h"
#include "world/world.h"

enum PadControl { RIGHT, LEFT, DOWN, UP, BOMB, DETONATE, PAUSE, INFO, CONTROLS };

// The key entry each control holds, for player 1's pad and player 2's: the keys the same player would press.
// Pads 3 and 4 have no player's keys: they walk and bomb only for a seat in battle, and press Space and F1.
static unsigned char* const bindings[PAD_SLOTS][CONTROLS] = {
    {&specialKeys[KEY_RIGHT - 1], &specialKeys[KEY_LEFT - 1], &specialKeys[KEY_DOWN - 1],
     &specialKeys[KEY_UP - 1], &keys[13], &keys[8], &keys[' '], &specialKeys[KEY_F1 - 1]},
    {&keys['d'], &keys['a'], &keys['s'], &keys['w'], &keys[9], &keys['q'], &keys[' '], &specialKeys[KEY_F1 - 1]},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &keys[' '], &specialKeys[KEY_F1 - 1]},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &keys[' '], &specialKeys[KEY_F1 - 1]},
};
static const unsigned char holderBits[PAD_SLOTS] = {HELD_BY_PAD1, HELD_BY_PAD2, HELD_BY_PAD3, HELD_BY_PAD4};
static_assert(PAD_SLOTS * CONTROLS <= PAD_KEY_EVENTS, "a read's key events fit the caller's array");

static bool held[PAD_SLOTS][CONTROLS];
static bool stickHeld[PAD_SLOTS][UP + 1];

static void controlsOf(const PadState& pad, int slot, bool now[CONTROLS])
{
    bool* stick = stickHeld[slot];
    stick[RIGHT] = stickPushed(pad.stickX, stick[RIGHT]);
    stick[LEFT] = stickPushed(-pad.stickX, stick[LEFT]);
    stick[DOWN] = stickPushed(pad.stickY, stick[DOWN]);
    stick[UP] = stickPushed(-pad.stickY, stick[UP]);
    now[RIGHT] = pad.buttons[PAD_RIGHT] || stick[RIGHT];
    now[LEFT] = pad.buttons[PAD_LEFT] || stick[LEFT];
    now[DOWN] = pad.buttons[PAD_DOWN] || stick[DOWN];
    now[UP] = pad.buttons[PAD_UP] || stick[UP];
    now[BOMB] = pad.buttons[PAD_A];
    now[DETONATE] = pad.buttons[PAD_B];
    now[PAUSE] = pad.buttons[PAD_START];
    now[INFO] = pad.buttons[PAD_BACK];
}

// Like a key, a control acts on the entry only when it goes down or up: a command the game has
// already handled is not pressed again by a button still held.
// In battle a pad's walking and bombs go to the seat that plays it, as that seat's held controls, never to a
// player's keys, so a pad seat and a keyboard seat never move each other. Like the keys, only a change is
// written: a pad that is not there leaves its seat's controls alone.
static void padSeatControls(int slot, bool now[CONTROLS])
{
    static ComputerInput last[PAD_SLOTS];
    ComputerInput controls = {0, now[BOMB], now[DETONATE]};
    const unsigned bits[UP + 1] = {DIR_POS_X, DIR_NEG_X, DIR_POS_Z, DIR_NEG_Z};
    for (int control = RIGHT; control <= UP; ++control)
        if (now[control])
            controls.moveBits |= bits[control];
    for (int control = RIGHT; control <= DETONATE; ++control)
        now[control] = false;
    if (controls.moveBits == last[slot].moveBits && controls.drop == last[slot].drop &&
        controls.detonate == last[slot].detonate)
        return;
    last[slot] = controls;
    for (int seat = 0; seat < SEAT_COUNT; ++seat)
        if (battleSetup.seats[seat] == SEAT_PAD1 + slot)
            seatInput[seat] = controls;
}

// Calls changed(slot, control, down) for every control that went down or up since the last read. With seats,
// a pad in battle walks and bombs for its seat and the pads present are noted; without (a recorder, whose
// recording holds keys alone), a pad in battle only presses its keys, so the replay sees what the game saw.
template <class Changed>
static void readEdges(bool seats, Changed changed)
{
    PadState pads[PAD_SLOTS];
    padRead(pads);
    for (int slot = 0; slot < PAD_SLOTS; ++slot) {
        if (seats)
            padsPresent[slot] = pads[slot].connected;
        bool now[CONTROLS] = {};
        // Player 2's pad, like his keys, has no part in a one-player game; pads 3 and 4 play only in battle.
        bool plays = battleMode || slot == 0 || (twoPlayerMode && slot < PAD_PLAYER_SLOTS);
        if (pads[slot].connected && plays)
            controlsOf(pads[slot], slot, now);
        else
            for (bool& stick : stickHeld[slot])
                stick = false;
        if (battleMode && seats)
            padSeatControls(slot, now);
        else if (battleMode)
            for (int control = RIGHT; control <= DETONATE; ++control)
                now[control] = false;
        for (int control = 0; control < CONTROLS; ++control) {
            if (now[control] == held[slot][control] || !bindings[slot][control])
                continue;
            held[slot][control] = now[control];
            changed(slot, control, now[control]);
        }
    }
}

void readPads()
{
    readEdges(true, [](int slot, int control, bool down) {
        if (down)
            *bindings[slot][control] |= holderBits[slot];
        else
            *bindings[slot][control] &= ~holderBits[slot];
    });
}

int readPadKeys(PadKeyEvent events[PAD_KEY_EVENTS])
{
    int count = 0;
    readEdges(false, [&](int slot, int control, bool down) {
        unsigned char* entry = bindings[slot][control];
        bool special = entry >= specialKeys && entry < specialKeys + 256;
        events[count++] = PadKeyEvent{special, special ? (int)(entry - specialKeys) + 1 : (int)(entry - keys), down};
    });
    return count;
}
