// Where the heads-up panel changes the picture and where the scene shows through it, read from its mask.
// Pixels under opaque panel need no scene, pixels under transparent panel need no panel: the drawing
// clips both passes to these boxes, and the picture stays the same to the last bit.
#pragma once

#include <vector>

#include "render/render.h"

// The panel's unit quad lies this far in front of the eye, scaled by this much (the HUD's frame).
const float PANEL_DISTANCE = 0.010005f;
const float PANEL_SCALE = 0.01f;

// Summed-area tables of the panel picture's alpha, (width + 1) x (height + 1) entries each.
struct PanelMask {
    int width = 0;
    int height = 0;
    std::vector<int> drawn;        // texels with alpha above 0: the panel changes what lies beneath
    std::vector<int> seeThrough;   // texels with alpha below 255: the scene shows through
    int generation = 0;            // counts the measurements, so boxes made for an older picture are redone
};
extern PanelMask panelMask;

// Reads the panel picture (RGBA, rows bottom-up as uploaded); no pixels or an empty size forget the mask.
void measurePanel(int width, int height, const unsigned char* rgba);

struct PixelBox {
    int x, y, width, height;  // window pixels, y up, as glScissor takes them
};

// For one viewport: where the panel is drawn (disjoint boxes) and the one box the scene needs.
// Without a measured mask, clipped is false and both passes draw everywhere.
struct PanelBoxes {
    bool clipped = false;
    std::vector<PixelBox> panel;
    PixelBox scene{0, 0, 0, 0};
};
const PanelBoxes& panelBoxes(const Viewport& view);
