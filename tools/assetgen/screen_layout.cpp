// The panel's number and icon places and the labels beside them, with a check that nothing collides.
#include "screen_layout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "font.h"

// Maps frame x from -0.4..0.4 onto 0..PANEL_SIZE, rounded to the nearest pixel; for example x =
// 0.14 gives 0.54 / 0.8 * 512 = 345.6, so 346. The y version flips the axis so that larger y means
// a smaller row.
int panelPixelX(double x) { return (int)std::lround((x + 0.4) / 0.8 * PANEL_SIZE); }
int panelPixelY(double y) { return (int)std::lround((0.4 - y) / 0.8 * PANEL_SIZE); }

// Taking Rect as x, y, w, h (as frameArea builds it), the window covers columns 10..501 and rows
// 42..421.
Rect playfieldWindow() { return {10, 42, PANEL_SIZE - 20, 380}; }

// The order is relied on elsewhere: indices 0-2 are player 2, 3-5 are player 1 and 6 is the map.
// panelLabels and the plates pick rows by these offsets.
const NumberPlace numberPlaces[NUMBER_PLACES] = {
    {-0.255, -0.293}, {-0.255, -0.324}, {-0.255, -0.355},  // player 2: lives, bombs, fire
    {0.14, -0.293},   {0.14, -0.324},   {0.14, -0.355},    // player 1: lives, bombs, fire
    {-0.3065, 0.3676},                                     // map number
};

const IconPlace iconPlaces[ICON_PLACES] = {
    {-0.1941, -0.356}, {-0.1639, -0.356}, {-0.1321, -0.356}, {-0.0991, -0.356}, {-0.0699, -0.356}, {-0.0385, -0.356},
    {0.1999, -0.356},  {0.2301, -0.356},  {0.2619, -0.356},  {0.2949, -0.356},  {0.3241, -0.356},  {0.3555, -0.356},
};

// A digit model is about 0.018 wide and 0.026 tall; an icon about 0.026 square.
static const double DIGIT_HALF_W = 0.009, DIGIT_HALF_H = 0.013, ICON_HALF = 0.013;

// Top is the larger frame y, so it maps to the smaller pixel row. This keeps h positive when top >
// bottom.
static Rect frameArea(double left, double top, double right, double bottom)
{
    int x0 = panelPixelX(left), y0 = panelPixelY(top);
    return {x0, y0, panelPixelX(right) - x0, panelPixelY(bottom) - y0};
}

Rect numberArea(const NumberPlace& n)
{
    // The area runs from the tens digit's left edge to the right edge of the units digit, which
    // sits 0.02 further right. That is 0.038 of the frame, about 24 pixels wide.
    return frameArea(n.x - DIGIT_HALF_W, n.y + DIGIT_HALF_H, n.x + 0.02 + DIGIT_HALF_W, n.y - DIGIT_HALF_H);
}

Rect numberWell(const NumberPlace& n)
{
    Rect a = numberArea(n);
    // The well pads 4 pixels on each side and 1 pixel above and below the digits.
    return {a.x - 4, a.y - 1, a.w + 8, a.h + 2};
}

Rect iconArea(const IconPlace& i)
{
    return frameArea(i.x - ICON_HALF, i.y + ICON_HALF, i.x + ICON_HALF, i.y - ICON_HALF);
}

Rect iconWell(const IconPlace& i)
{
    Rect a = iconArea(i);
    // Only the height is padded, so neighbouring icon wells keep the spacing of their places.
    return {a.x, a.y - 1, a.w, a.h + 2};
}

// Right-aligned label ending a few pixels left of a number well, centred on its row.
static PanelLabel labelBefore(const char* text, const NumberPlace& n, int player)
{
    Rect w = numberWell(n);
    int scale = 2;
    // The label's right edge ends 4 pixels left of the well, and it is centred vertically on the
    // well's height.
    return {text, w.x - 4 - textWidth(text, scale), w.y + (w.h - textHeight(scale)) / 2, scale, player};
}

// Label centred above the six icon slots starting at first, at pixel row y.
static PanelLabel labelOverIcons(const char* text, int first, int y, int scale, int player)
{
    int left = iconWell(iconPlaces[first]).x;
    Rect last = iconWell(iconPlaces[first + 5]);
    // The centre lies midway between the first slot's left edge and the sixth slot's right edge.
    // first must be 0 or 6 so that first + 5 stays within iconPlaces.
    int centre = (left + last.x + last.w) / 2;
    return {text, centre - textWidth(text, scale) / 2, y, scale, player};
}

static const char* const slotNames[6] = {"DET", "SPD", "SUP", "ALL", "GHO", "GOD"};

std::vector<PanelLabel> panelLabels()
{
    std::vector<PanelLabel> labels;
    const char* rows[3] = {"LIVES", "BOMBS", "FIRE"};
    // Player 2 goes first, so its labels come before player 1's in the returned drawing order.
    for (int player = 2; player >= 1; --player) {
        int firstNumber = player == 2 ? 0 : 3;
        int firstIcon = player == 2 ? 0 : 6;
        for (int r = 0; r < 3; ++r)
            labels.push_back(labelBefore(rows[r], numberPlaces[firstNumber + r], player));
        // The heading sits 2 pixels below the top of the player's lives well.
        int headerY = numberWell(numberPlaces[firstNumber]).y + 2;
        labels.push_back(labelOverIcons(player == 2 ? "PLAYER 2" : "PLAYER 1", firstIcon, headerY, 2, player));
        // A slot is only about 20 pixels wide, but there is height above it: the names stand twice as
        // tall as the font, between the player's heading and the slots.
        for (int s = 0; s < 6; ++s) {
            Rect w = iconWell(iconPlaces[firstIcon + s]);
            int centre = w.x + w.w / 2;
            int tall = 2;
            // Each slot name is drawn at scale 1 but twice as tall, with its foot 2 pixels above
            // the slot's well.
            labels.push_back({slotNames[s], centre - textWidth(slotNames[s], 1) / 2 + 1,
                              w.y - textHeight(tall) - 2, 1, player, tall});
        }
    }
    labels.push_back(labelBefore("MAP", numberPlaces[6], 0));
    return labels;
}

Rect computerHeadingRect()
{
    // The rectangle is centred on the frame point converted to pixels, so odd sizes would round
    // the centre down.
    return {panelPixelX(COMPUTER_HEADING_X) - COMPUTER_HEADING_W / 2, panelPixelY(COMPUTER_HEADING_Y) - COMPUTER_HEADING_H / 2,
            COMPUTER_HEADING_W, COMPUTER_HEADING_H};
}

Rect labelRect(const PanelLabel& l)
{
    // The height is multiplied by tall, so stretched slot names are checked over their full drawn
    // height.
    return {l.x, l.y, textWidth(l.text, l.scale), textHeight(l.scale) * l.tall};
}

static int reportFault(const char* what, const char* name, int index)
{
    printf("panel layout: %s %s %d\n", what, name, index);
    // Returns 1 so that each call adds one fault to the caller's count.
    return 1;
}

int hudLayoutFaults()
{
    int faults = 0;
    Rect picture = {0, 0, PANEL_SIZE, PANEL_SIZE};
    Rect window = playfieldWindow();
    std::vector<Rect> wells;
    for (int i = 0; i < NUMBER_PLACES; ++i)
        wells.push_back(numberWell(numberPlaces[i]));
    for (int i = 0; i < ICON_PLACES; ++i)
        wells.push_back(iconWell(iconPlaces[i]));
    // Wells 0-6 are number places and 7-18 are icons. Each overlapping pair is reported once,
    // under the lower index.
    for (size_t i = 0; i < wells.size(); ++i) {
        if (!rectInside(wells[i], picture) || rectsOverlap(wells[i], window))
            faults += reportFault("place outside the opaque frame:", "well", (int)i);
        for (size_t j = i + 1; j < wells.size(); ++j)
            if (rectsOverlap(wells[i], wells[j]))
                faults += reportFault("wells overlap:", "well", (int)i);
    }
    std::vector<PanelLabel> labels = panelLabels();
    // The computer's heading stands in for player 2's: centred on it, covering nothing else.
    Rect heading = computerHeadingRect();
    for (const PanelLabel& l : labels) {
        Rect r = labelRect(l);
        // Centres are compared doubled to avoid halves: a difference above 2 means more than 1
        // pixel off centre. Every other label must stay clear of the heading.
        if (strcmp(l.text, "PLAYER 2") == 0) {
            if (std::abs(2 * r.x + r.w - (2 * heading.x + heading.w)) > 2 || std::abs(2 * r.y + r.h - (2 * heading.y + heading.h)) > 2)
                faults += reportFault("computer's heading off centre of", l.text, 0);
            if (!rectInside(r, heading))
                faults += reportFault("computer's heading does not cover", l.text, 0);
        } else if (rectsOverlap(r, heading)) {
            faults += reportFault("computer's heading covers", l.text, 0);
        }
    }
    for (size_t i = 0; i < wells.size(); ++i)
        if (rectsOverlap(heading, wells[i]))
            faults += reportFault("computer's heading covers a place:", "well", (int)i);
    for (size_t k = 0; k < labels.size(); ++k) {
        const PanelLabel& l = labels[k];
        Rect r = labelRect(l);
        // Each pair of labels is tested once. The report names label k's text and the index of the
        // label it overlaps.
        for (size_t m = k + 1; m < labels.size(); ++m)
            if (rectsOverlap(r, labelRect(labels[m])))
                faults += reportFault("labels overlap:", l.text, (int)m);
        if (!rectInside(r, picture) || rectsOverlap(r, window))
            faults += reportFault("label outside the frame:", l.text, 0);
        for (size_t i = 0; i < wells.size(); ++i)
            if (rectsOverlap(r, wells[i]))
                faults += reportFault("label covers a place:", l.text, (int)i);
    }
    return faults;
}
