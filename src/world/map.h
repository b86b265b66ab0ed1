// Map files: one character per cell, read into the world lists.
#pragma once

#include <cstdio>

// The most cells a map may have (its rows times its longest row): a thousand by a thousand, far beyond any
// maze a player draws, and small enough that loading, every frame's passes and the quit stay quick.
const long MAP_CELL_LIMIT = 1000000;

struct MapSize {
    long columns;  // the longest row
    long rows;
    bool whole = true;  // measured to the end; false once measuring stopped past the limit
};

// Empties the level and reads the map file; 1 when it was read, 0 when it cannot be opened, is not a file,
// or is bigger than MAP_CELL_LIMIT (those two say so in one line).
int loadMap(const char* path);

// The reading half of loadMap, for an already open stream (tests feed strings through it); name is for the
// line that refuses a map too big. False, with that line, when the map was refused.
bool readMap(FILE* file, const char* name);

// The size of the map from the stream's position to its end, by the loader's rules (a comment is one column).
// Measuring stops as soon as the map cannot fit (a huge file is refused without reading it all): the size is
// then what was measured so far, and not whole.
MapSize measureMap(FILE* file);
// Whether a map of that size may be played.
bool mapFits(const MapSize& size);

// "./maps/%.2d.map" for a map number.
void mapPath(char* buffer, int size, int number);
