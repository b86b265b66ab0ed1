// Both players' inputs of a network frame pressed as the key events of a local two-player game.
#pragma once

#include <string>

#include "net/packet.h"

// Presses and lets go of the keys whose state the inputs change (and the commands they press), each event
// written to out as a recording's record. Frame 0 also presses key 2: the game opens as a two-player game.
void pressNetInputs(int frame, NetInput player1, NetInput player2, std::string& out);
