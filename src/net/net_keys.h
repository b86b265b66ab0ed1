// Every player's inputs of a network frame pressed as the key events of a local game, or, in a battle, as the
// online seats' held controls.
#pragma once

#include <string>

#include "net/packet.h"

// What the network game is: a game of two (key 2 on both sides' players' keys) or a battle whose setup names
// an online seat for each player, in the players' order.
struct NetGame {
    int players = 2;
    bool battle = false;
    int seats[NET_MAX_PLAYERS] = {};  // the battle's seat kinds
    int winsToTake = 3;
    int hurrySeconds = 120;
    int arena = 0;
};

// The game every frame from now on plays (a game of two until set).
void setNetGame(const NetGame& game);
const NetGame& netGame();
// The battle seat player p plays (the p-th online seat), -1 for none.
int netSeatOf(const NetGame& game, int player);
// Presses and lets go of the keys whose state the inputs change (and the commands they press), each event
// written to out as a recording's record. Frame 0 opens the game: key 2 for a game of two; for a battle its
// setup, key 4 and, on frame 1, Enter.
void pressNetInputs(int frame, const NetInput* inputs, std::string& out);
