// The network game's console: a frame's lines are held back until the frame is final, so both sides print the
// same; the network layer's own lines go past them at once.
#pragma once

#include <string>

// From the start-up on: its lines show as they come and are kept for the recording's frame 0.
void showNetConsole();
// From frame 0 on: lines are held until taken.
void holdNetConsole();
// The lines written since the last take.
std::string takeNetConsole();
// Prints lines a confirmed frame held back.
void printNetConsole(const std::string& text);
// Writes a line of the network layer ("net: " and the text), past the held-back console, at once.
void netSay(const char* format, ...) __attribute__((format(printf, 1, 2)));
