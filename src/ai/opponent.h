// The computer opponent: plays player 2 through his control entries, once per frame update.
#pragma once

// What the computer holds in this frame; the player controls read it in place of player 2's keys.
struct ComputerInput {
    unsigned moveBits;
    bool drop;
    bool detonate;
};

// Strengths differ in how quickly the computer notices change and how far ahead it looks.
enum { STRENGTH_EASY = 0, STRENGTH_NORMAL = 1, STRENGTH_HARD = 2, STRENGTH_COUNT = 3 };

extern bool computerPlays;
extern int computerStrength;
extern ComputerInput computerInput;
// What it set out to do at its last look, in a few words (for tools that watch it).
extern const char* computerIntent;

// Forgets the plan: a new game or a new map.
void resetComputer();
// Looks at the world as a player sees it and sets computerInput; runs before the keys are read.
void thinkComputer();
