// Key state: the two held-key tables, the keyboard's callbacks, the pads' presses and the per-frame key handling.
#pragma once

// Each entry holds one bit per source that holds the key, so the keyboard and a pad pressing the same key
// never release each other's hold; the rules only ask whether anyone holds it (non-zero).
enum { HELD_BY_KEYBOARD = 1, HELD_BY_PAD1 = 2, HELD_BY_PAD2 = 4, HELD_BY_PAD3 = 8, HELD_BY_PAD4 = 16 };
extern unsigned char keys[256];
extern unsigned char specialKeys[256];
// Keys the keyboard pressed since the frame update last handled them, by the same index as the tables: a
// command key's press counts once even when the key was let go before the update read it.
extern bool keyPresses[256];
extern bool specialPresses[256];

// GLUT special-key codes the game reads (stored in specialKeys at code - 1).
enum {
    KEY_F1 = 1,
    KEY_LEFT = 100,
    KEY_UP = 101,
    KEY_RIGHT = 102,
    KEY_DOWN = 103,
    KEY_PAGE_UP = 104,
    KEY_PAGE_DOWN = 105,
    KEY_HOME = 106,
};

void keyDown(unsigned char key, int x, int y);
void keyUp(unsigned char key, int x, int y);
void specialDown(int key, int x, int y);
void specialUp(int key, int x, int y);

void clearKeys();

// The pads press and release their players' keys (pad 1 player 1's, pad 2 player 2's in a two-player game),
// Space and F1; the frame update runs it right before processKeys.
void readPads();

// A pad's control going down or up as the key it presses: a character of `keys`, or a GLUT special key.
struct PadKeyEvent {
    bool special;
    int code;
    bool down;
};
const int PAD_KEY_EVENTS = 32;
// For a program that records, in place of readPads (its frames run stepDrawnFrame): the pads' changes since the
// last call as the key events of their players' keys, for it to deliver through the key callbacks, so that a
// recording holds them as keys. In battle a pad there presses only Space and F1: a seat's controls are no key.
int readPadKeys(PadKeyEvent events[PAD_KEY_EVENTS]);

// Player controls, then the command keys; the first step of every frame update.
void processKeys();
// The command-key half of processKeys.
void processCommandKeys();

// The quit key ends the process through this (exit); a replayed game stops the replay here instead.
extern void (*endProcess)(int status);

struct Camera;
// The volume keys: the master volume moves by step unless that would pass 0 or 255, and the meter shows it.
// Returns the volume before the step.
int stepVolume(int step);
// The field-of-view keys: the view's angle moves by step while it lies within 10 to 170 degrees.
void stepFov(Camera& view, double step);

// Presses of the volume keys so far, for the drawing to show the volume a moment after each; nothing in the
// game reads it.
extern int volumePresses;

extern double rateSum;
extern int rateCount;
