// The hurry-up's falling walls: the spiral's cells and when each falls, read alike by the rules and the computer.
#pragma once

// The cell (column, row) of the spiral's index-th step over the arena's inside, from its top-left corner
// clockwise and inwards; false once the spiral has covered the whole box.
bool spiralCell(int index, int left, int top, int right, int bottom, int* column, int* row);

// A cell the hurry-up will fell: where, at which round time, and its step in the spiral.
struct HurryFall {
    int column, row;
    double due;
    int spiralIndex;
};

// The seconds between two falls for a hurry-up starting now: the arena's open inside fills within
// HURRY_FALL_SECONDS.
double hurryFallInterval();

// The falls still to come in the round under way, soonest first, from battleScore's place in the spiral: at most
// `most` of them, and only those due by round time `until`. Before the hurry-up they are the falls it will bring.
// Returns how many; *nextIndex (when given) is the spiral's step of the next fall, or past its end when none is left.
int comingFalls(HurryFall* out, int most, double until, int* nextIndex = nullptr);
