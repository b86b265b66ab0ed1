// Gamepads: the buttons and left stick of up to four pads, read once per frame into four fixed slots.
// The game calls only this; SDL's game controller support (or nothing, or a test's stand-in) implements it.
#pragma once

// The buttons the game reads, in one layout for every pad: A is the bottom face button, B the right one.
enum PadButton { PAD_A, PAD_B, PAD_START, PAD_BACK, PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_BUTTONS };

// Slot 0 is player 1's pad, slot 1 player 2's; in battle slot n is pad n + 1, whichever seat takes it.
const int PAD_SLOTS = 4;
// The slots the written two-player game plays with: a pad in a later slot moves into one of these when it frees.
const int PAD_PLAYER_SLOTS = 2;

struct PadState {
    bool connected;
    bool buttons[PAD_BUTTONS];
    // Left stick, -32768 to 32767 on each axis; +x is right and +y is down.
    int stickX, stickY;
};

// Starts the pad support without any output; false (and every read then reports no pad) where there is none.
bool padInit();
// The state of the four slots now. A pad plugged in takes the first free slot and keeps it until it is pulled
// out, except that a pad in the third or fourth slot moves into the first or second when that frees, so the
// third pad still takes a free player as it did when there were two slots.
void padRead(PadState pads[PAD_SLOTS]);
void padClose();
