// Map files: one character per cell, read into the world lists.
#pragma once

#include <cstdio>

// Empties the level and reads the map file; 1 when it could be read, 0 when it cannot be opened.
int loadMap(const char* path);

// The reading half of loadMap, for an already open stream (tests feed strings through it).
void readMap(FILE* file);

// "./maps/%.2d.map" for a map number.
void mapPath(char* buffer, int size, int number);
