// Where the game puts its numbers and power icons on the 512x512 panel, and the labels placed beside them.
#pragma once

#include <vector>

#include "screen_draw.h"

const int PANEL_SIZE = 512;

// The game's panel frame spans -0.4..0.4 in x (right) and y (up) over the whole picture.
int panelPixelX(double x);
int panelPixelY(double y);

// The transparent window in the middle of the panel where the scene shows.
Rect playfieldWindow();
const int PLAYFIELD_RADIUS = 6;

struct NumberPlace {
    double x, y;  // centre of the tens digit in the panel frame; units sit 0.02 further right
};
struct IconPlace {
    double x, y;  // centre of one power icon
};

// Number places: player 2's three rows, player 1's three rows, the map number.
const int NUMBER_PLACES = 7;
extern const NumberPlace numberPlaces[NUMBER_PLACES];
// Icon slots: player 2's six, then player 1's six.
const int ICON_PLACES = 12;
extern const IconPlace iconPlaces[ICON_PLACES];

// Area a digit pair covers (both digits' full extent) and the dark well drawn behind it.
Rect numberArea(const NumberPlace& n);
Rect numberWell(const NumberPlace& n);
// Area an icon covers and the slot box drawn behind it.
Rect iconArea(const IconPlace& i);
Rect iconWell(const IconPlace& i);

// A text label of the panel: its words, pixel position and scale.
struct PanelLabel {
    const char* text;
    int x, y, scale;
    int player;    // 1 or 2 for a player's colour, 0 for the neutral colour
    int tall = 1;  // letters this many times taller than wide, where a label has height to spare
};
// Every label of the panel, in drawing order.
std::vector<PanelLabel> panelLabels();
Rect labelRect(const PanelLabel& l);

// In a game against the computer the game draws a patch of the panel naming its strength over player 2's
// heading, centred here in the panel frame (the numbers' frame), COMPUTER_HEADING_W x COMPUTER_HEADING_H pixels.
const double COMPUTER_HEADING_X = -0.1171875, COMPUTER_HEADING_Y = -0.2921875;
const int COMPUTER_HEADING_W = 122, COMPUTER_HEADING_H = 20;
Rect computerHeadingRect();

// Prints and counts the layout faults: labels over number or icon places, places outside
// the opaque frame or inside the playfield, wells overlapping each other, the computer's heading off
// player 2's or over anything else.
int hudLayoutFaults();
