// Shots: tools that draw chosen moments with the game's own drawing, on a hand-driven clock, read back as PNGs.
#pragma once

#include <cstdint>
#include <string>

// The side of the square window, in pixels.
const int SHOT_SIZE = 600;
// The hand-driven clock's counter, in microseconds; a tool may move it on between frames.
extern int64_t handTicks;

// From the tool's command line (RUN_FOLDER OUT_FOLDER): a scratch run folder with the run folder's models,
// pictures and sounds and mapText as map 01, made the working folder; the window, the hand clock and the game's
// assets. name is the tool's ("battle" for kabumi_battle_shots). Returns 0, or the status to exit with.
int openShots(int argc, char** argv, const char* name, const char* mapText);
// Removes the scratch run folder.
void closeShots();
// One drawn frame of 1/60 s as the game runs it: the rules' update, then the drawing.
void shotFrame();
// The window's picture into OUT_FOLDER/name.png; exits with 1 when it cannot be written.
void saveShot(const std::string& name);
