// The computer in battle: the hurry-up's falling walls read into its danger, and its hesitation between looks.
#pragma once

// Marks in the grid's danger the cells whose walls fall within the strength's foresight, from a little before each
// falls for ever; the grid and its danger must be filled for this look already.
void readFallingWalls(int strength);
// The extra seconds a battle computer of the strength waits before its next look, drawn from the game's generator.
double drawHesitation(int strength);
