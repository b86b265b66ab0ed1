// Gamepads as key holders: each pad presses and releases its player's key entries beside the keyboard.
#include "input/keys.h"
#include "input/stick.h"
#include "pad/pad.h"
#include "world/world.h"

enum PadControl { RIGHT, LEFT, DOWN, UP, BOMB, DETONATE, PAUSE, INFO, CONTROLS };

// The key each control presses, for player 1's pad and player 2's: the keys the same player would press.
struct PadKey {
    bool special;
    int code;
};
static const PadKey bindings[PAD_SLOTS][CONTROLS] = {
    {{true, KEY_RIGHT}, {true, KEY_LEFT}, {true, KEY_DOWN}, {true, KEY_UP}, {false, 13}, {false, 8}, {false, ' '},
     {true, KEY_F1}},
    {{false, 'd'}, {false, 'a'}, {false, 's'}, {false, 'w'}, {false, 9}, {false, 'q'}, {false, ' '}, {true, KEY_F1}},
};
static_assert(PAD_SLOTS * CONTROLS <= PAD_KEY_EVENTS, "a read's key events fit the caller's array");
static const unsigned char holderBits[PAD_SLOTS] = {HELD_BY_PAD1, HELD_BY_PAD2};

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
// Calls changed(slot, control, down) for every control that went down or up since the last read.
template <class Changed>
static void readEdges(Changed changed)
{
    PadState pads[PAD_SLOTS];
    padRead(pads);
    for (int slot = 0; slot < PAD_SLOTS; ++slot) {
        bool now[CONTROLS] = {};
        // Player 2's pad, like his keys, has no part in a one-player game.
        if (pads[slot].connected && (slot == 0 || twoPlayerMode))
            controlsOf(pads[slot], slot, now);
        else
            for (bool& stick : stickHeld[slot])
                stick = false;
        for (int control = 0; control < CONTROLS; ++control) {
            if (now[control] == held[slot][control])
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
