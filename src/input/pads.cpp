// Gamepads as key holders: each pad presses and releases its player's key entries beside the keyboard.
#include "input/keys.h"
#include "input/stick.h"
#include "pad/pad.h"
#include "world/world.h"

enum PadControl { RIGHT, LEFT, DOWN, UP, BOMB, DETONATE, PAUSE, INFO, CONTROLS };

// The key entry each control holds, for player 1's pad and player 2's: the keys the same player would press.
static unsigned char* const bindings[PAD_SLOTS][CONTROLS] = {
    {&specialKeys[KEY_RIGHT - 1], &specialKeys[KEY_LEFT - 1], &specialKeys[KEY_DOWN - 1],
     &specialKeys[KEY_UP - 1], &keys[13], &keys[8], &keys[' '], &specialKeys[KEY_F1 - 1]},
    {&keys['d'], &keys['a'], &keys['s'], &keys['w'], &keys[9], &keys['q'], &keys[' '], &specialKeys[KEY_F1 - 1]},
};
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
void readPads()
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
            if (now[control])
                *bindings[slot][control] |= holderBits[slot];
            else
                *bindings[slot][control] &= ~holderBits[slot];
        }
    }
}
