// Battle: who plays each of the four seats, the match's setup and score, and the round's hurry-up.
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
    // A player of a network game, whose held controls come with the frame; the local setup never offers it.
    SEAT_ONLINE = SEAT_KIND_COUNT,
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
    // Seats still in the round: filled, and not yet dead (a dying player still stands until his life runs out).
    bool standing[SEAT_COUNT];
    // The arena under way (its number in ./arenas/).
    int arena;
    // The hurry-up's walk through the arena: the next cell of the spiral, and the seconds between two falls.
    int spiralIndex;
    double fallInterval;
    // Game time the round-end screen has shown: the next round begins by itself at ROUND_SCREEN_SECONDS.
    double screenTime;
};

// Overlay screens of battle, after the written ones.
enum { SCREEN_BATTLE_SETUP = 9, SCREEN_ROUND_END = 10, SCREEN_MATCH_END = 11 };

// Rows of the setup screen: the four seats, then these.
enum { SETUP_ROW_WINS = 4, SETUP_ROW_HURRY = 5, SETUP_ROW_ARENA = 6, SETUP_ROWS = 7 };
// The hurry-up time on the setup screen: from half a minute to five minutes in steps of fifteen seconds.
enum { HURRY_STEP = 15, HURRY_LEAST = 30, HURRY_MOST = 300 };
// Wins that take the match.
enum { WINS_LEAST = 1, WINS_MOST = 9 };
// By this many seconds after the hurry-up every cell has fallen and the last death has run its course.
const double HURRY_FALL_SECONDS = 28.0;
// Long enough to read every seat's cups, short enough that nobody has to reach for a key between rounds.
const double ROUND_SCREEN_SECONDS = 3.0;

extern bool battleMode;
extern BattleSetup battleSetup;
extern BattleScore battleScore;
// The row the setup screen's cursor is on: the four seats, then wins, hurry-up time and arena.
extern int battleSetupRow;
// The actor each seat plays (player 1 to player 4), null where the seat has none: off, or out of the round.
extern Actor* battleSeats[SEAT_COUNT];
// How many arenas were found at start-up (arena n is "./arenas/%.2d.map").
extern int arenaCount;
// Which of the four pads are plugged in now, for the setup screen; the rules never read it.
extern bool padsPresent[SEAT_COUNT];
// What each seat's computer or pad holds in this frame; the controls read it for those seats.
extern ComputerInput seatInput[SEAT_COUNT];

// Against the computer (key 3): 1 or 2 once that player has won the match (the other is out of lives), else 0.
extern int versusWinner;

// Battle's records back to their first values (battle off, the first setup), as a fresh process has them.
void resetBattle();

// The round-end screen of a battle: the game's time runs on it (it ends by itself), but the arena stands still.
bool betweenRounds();

// Seat n always plays player n + 1.
Actor& seatActor(int seat);
// The players the rules move and hurt, in seat order: player 1 (and player 2 in a two-player game) in the
// written modes, every seat still standing in battle. Returns how many.
int playersInPlay(Actor* players[SEAT_COUNT]);
// The seat an actor plays, -1 for none.
int seatOf(const Actor& actor);

// Seats that are not off.
int filledSeats();
// The setup screen's arrows: the cursor's row, and the value on it (each row stays within its limits).
void moveSetupRow(int step);
void changeSetupValue(int step);
// "./arenas/%.2d.map" for an arena number.
void arenaPath(char* buffer, int size, int number);
// Counts the arenas numbered without gaps from 01 into arenaCount.
void countArenas();
