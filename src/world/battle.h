// Battle: who plays each of the four seats, the match's settings and score, and the round's hurry-up.
#pragma once

#include "world/world.h"

enum { SEAT_COUNT = 4 };

// Who plays a seat; a pad seat is SEAT_PAD1 + pad index, a computer seat SEAT_COMPUTER + strength.
enum {
    SEAT_OFF = 0,
    SEAT_KEYS1 = 1,
    SEAT_KEYS2 = 2,
    SEAT_PAD1 = 3,
    SEAT_COMPUTER = 7,
    SEAT_KIND_COUNT = 10,
};

// The setup a match is played with: remembered between games, chosen on the setup screen.
struct BattleSetup {
    int seats[SEAT_COUNT];
    int winsToTake;
    int hurrySeconds;
    // 0 plays each arena in turn; n plays arena n.
    int arena;
};

// A match's score and the state of the round under way.
struct BattleScore {
    int round;
    int wins[SEAT_COUNT];
    // The last round's winner, -1 for a draw; the match's winner, -1 while it goes on.
    int roundWinner;
    int matchWinner;
    double roundTime;
    bool hurry;
    int cellsFallen;
};

// Overlay screens of battle, after the written ones.
enum { SCREEN_BATTLE_SETUP = 9, SCREEN_ROUND_END = 10, SCREEN_MATCH_END = 11 };

extern bool battleMode;
extern BattleSetup battleSetup;
extern BattleScore battleScore;
// The row the setup screen's cursor is on: the four seats, then wins, hurry-up time and arena.
extern int battleSetupRow;
// The actor each seat plays (player 1 to player 4), null where the seat has none.
extern Actor* battleSeats[SEAT_COUNT];
// How many arenas were found at start-up (arena n is "./arenas/%.2d.map").
extern int arenaCount;
// Which of the four pads are plugged in now, for the setup screen; the rules never read it.
extern bool padsPresent[SEAT_COUNT];
