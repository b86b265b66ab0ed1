// The pictures the screens part of the generator writes, one function per group.
#pragma once

#include <string>

void generatePanel(const std::string& root);     // ui.bmp, uiA.bmp
void generateOverlays(const std::string& root);  // l_alpha.bmp and the seven masked screens
void generateComputerLabels(const std::string& root);  // l_computer.bmp, l_computerA.bmp
void generateInfoScreen(const std::string& root);  // l_info.bmp
