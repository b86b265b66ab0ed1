// The rules of a battle round: who is out, when the round is decided, and the hurry-up's falling walls.
#pragma once

// One step of the round under way, where the written modes handle deaths: the dead leave the round, the
// hurry-up comes and its walls fall, and a decided round is finished. Runs before the list passes.
void battleRoundStep();

// One step of the round-end screen, in place of the round's: its time counts, and once it has shown for
// ROUND_SCREEN_SECONDS the next round begins.
void roundScreenStep();

// The cell (column, row) of the spiral's index-th step over the arena's inside, from its top-left corner
// clockwise and inwards; false once the spiral has covered the whole box.
bool spiralCell(int index, int left, int top, int right, int bottom, int* column, int* row);
