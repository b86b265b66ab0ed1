// Keyboard state: the two held-key tables, their callbacks and the per-frame key handling.
#pragma once

extern bool keys[256];
extern bool specialKeys[256];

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

// Player controls, then the command keys; the first step of every frame update.
void processKeys();
// The command-key half of processKeys.
void processCommandKeys();

// The quit key ends the process through this (exit); a replayed game stops the replay here instead.
extern void (*endProcess)(int status);

extern double rateSum;
extern int rateCount;
