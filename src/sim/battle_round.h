// The rules of a battle round: who is out, when the round is decided, and the hurry-up's falling walls.
#pragma once

// The spiral of the hurry-up's falling walls lives with the world, where the computer reads it too.
#include "world/hurry.h"

// One step of the round under way, where the written modes handle deaths: the dead leave the round, the
// hurry-up comes and its walls fall, and a decided round is finished. Runs before the list passes.
void battleRoundStep();

// One step of the round-end screen, in place of the round's: its time counts, and once it has shown for
// ROUND_SCREEN_SECONDS the next round begins.
void roundScreenStep();

