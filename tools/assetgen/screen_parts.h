// The pictures the screens part of the generator writes, one function per group.
#pragma once

#include <string>

#include "picture.h"

void generatePanel(const std::string& root);     // ui.bmp, uiA.bmp, ui_battle.bmp
void generateOverlays(const std::string& root);  // l_alpha.bmp and the masked screens (the network game's start among them)
void generateComputerLabels(const std::string& root);  // l_computer.bmp, l_computerA.bmp
void generateInfoScreen(const std::string& root);  // l_info.bmp
void generateBattleWords(const std::string& root);  // battle_words.bmp, battle_wordsA.bmp
void generateNetGlyphs(const std::string& root);   // net_glyphs.bmp, net_glyphsA.bmp
// The panel under player 2's heading with "CPU" and the strength in its colour, copied to (x, y) of p, opaque in mask.
void drawComputerHeading(Picture& p, Picture& mask, int x, int y, const char* strength, Rgb colour);
// The enemy and the exit as flat figures size pixels square with their top left corner at (left, top) of p.
void drawEnemyFigure(Picture& p, int left, int top, int size);
void drawExitFigure(Picture& p, int left, int top, int size);
