// The computer in battle: falling walls in its danger, where to wait when no way is clear, its hesitation.
#pragma once

struct Search;

// Marks in the grid's danger the cells whose walls fall within the strength's foresight, from a little before each
// falls for ever; the grid and its danger must be filled for this look already.
void readFallingWalls(int strength);
// The extra seconds a battle computer of the strength waits before its next look, drawn from the game's generator.
double drawHesitation(int strength);
// Of the cells the search reached, the one it gets to longest before a flame or a wall comes (here counts too).
int latestDanger(const Search& s);
