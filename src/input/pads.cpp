// Gamepads as key holders: each pad presses and releases its player's key entries beside the keyboard.
#include "input/keys.h"
#include "input/stick.h"
#include "pad/pad.h"
#include "world/battle.h"
#include "world/world.h"

enum PadControl { RIGHT, LEFT, DOWN, UP, BOMB, DETONATE, PAUSE, INFO, CONTROLS };

// The key each control presses, for player 1's pad and player 2's: the keys the same player would press.
// Pads 3 and 4 have no player's keys: they walk and bomb only for a seat in battle, and press Space and F1.
struct PadKey {
    bool special;
    int code;  // 0: the control presses no key
};
static const PadKey NO_KEY = {false, 0};
static const PadKey bindings[PAD_SLOTS][CONTROLS] = {
    {{true, KEY_RIGHT}, {true, KEY_LEFT}, {true, KEY_DOWN}, {true, KEY_UP}, {false, 13}, {false, 8}, {false, ' '},
     {true, KEY_F1}},
    {{false, 'd'}, {false, 'a'}, {false, 's'}, {false, 'w'}, {false, 9}, {false, 'q'}, {false, ' '}, {true, KEY_F1}},
    {NO_KEY, NO_KEY, NO_KEY, NO_KEY, NO_KEY, NO_KEY, {false, ' '}, {true, KEY_F1}},
    {NO_KEY, NO_KEY, NO_KEY, NO_KEY, NO_KEY, NO_KEY, {false, ' '}, {true, KEY_F1}},
};
static_assert(PAD_SLOTS * CONTROLS <= PAD_KEY_EVENTS, "a read's key events fit the caller's array");
static const unsigned char holderBits[PAD_SLOTS] = {HELD_BY_PAD1, HELD_BY_PAD2, HELD_BY_PAD3, HELD_BY_PAD4};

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

// Calls changed(slot, control, down) for every control that went down or up since the last read.
template <class Changed>
static void readEdges(Changed changed)
{
    PadState pads[PAD_SLOTS];
    padRead(pads);
    for (int slot = 0; slot < PAD_SLOTS; ++slot) {
        padsPresent[slot] = pads[slot].connected;
        bool now[CONTROLS] = {};
        // Player 2's pad, like his keys, has no part in a one-player game; pads 3 and 4 play only in battle.
        bool plays = battleMode || slot == 0 || (twoPlayerMode && slot < PAD_PLAYER_SLOTS);
        if (pads[slot].connected && plays)
            controlsOf(pads[slot], slot, now);
        else
            for (bool& stick : stickHeld[slot])
                stick = false;
        if (battleMode)
            padSeatControls(slot, now);
        for (int control = 0; control < CONTROLS; ++control) {
            if (now[control] == held[slot][control] || bindings[slot][control].code == 0)
                continue;
            held[slot][control] = now[control];
            changed(slot, control, now[control]);
        }
    }
}

void readPads()
{
    readEdges([](int slot, int control, bool down) {
        const PadKey& key = bindings[slot][control];
        unsigned char& entry = key.special ? specialKeys[key.code - 1] : keys[key.code];
        if (down)
            entry |= holderBits[slot];
        else
            entry &= ~holderBits[slot];
    });
}

int readPadKeys(PadKeyEvent events[PAD_KEY_EVENTS])
{
    int count = 0;
    readEdges([&](int slot, int control, bool down) {
        const PadKey& key = bindings[slot][control];
        events[count++] = PadKeyEvent{key.special, key.code, down};
    });
    return count;
}
