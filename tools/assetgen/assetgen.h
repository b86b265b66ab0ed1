// The asset generator's parts; each writes its files below the run folder given as root.
#pragma once

#include <string>

void generateModels(const std::string& root);        // models/*.obj
void generateWorldTextures(const std::string& root); // players, floor, blocks, varius(A), digits(A)
void generateScreens(const std::string& root);       // ui(A), l_*.bmp, l_alpha.bmp
void generateSounds(const std::string& root);        // sounds/*.wav
// All of the above below root (its folders made first); after each part, done(the part's name) when given.
void generateAll(const std::string& root, void (*done)(const char* part) = nullptr);
// hicolor/NxN/apps/NAME.png below root, for the desktop menu; false when a file cannot be written.
bool generateIcons(const std::string& root, const std::string& name);
