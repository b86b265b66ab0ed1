// Drawing helpers shared by the panel and overlay pictures: boxes, bevels, gradients, grain.
#pragma once

#include <string>

#include "picture.h"

struct Rect {
    int x, y, w, h;  // top-left corner and size in pixels
};

bool rectsOverlap(const Rect& a, const Rect& b);
bool rectInside(const Rect& inner, const Rect& outer);

// A fixed hash of (x, y, seed) in 0..1: repeatable grain for pictures without a random generator.
float grain(int x, int y, int seed);

Rgb mixRgb(Rgb a, Rgb b, float t);
Rgb shadeRgb(Rgb c, float factor);

// Vertical gradient from top to bottom with grain of the given strength (0 = smooth).
void fillGradient(Picture& p, const Rect& r, Rgb top, Rgb bottom, float grainAmount, int seed);
// Rectangle with corners cut by `radius` pixels (a cheap round look).
void fillRoundRect(Picture& p, const Rect& r, int radius, Rgb c);
// Raised (or, with sunken, pressed-in) edge `width` pixels wide: light top/left, dark bottom/right.
void drawBevel(Picture& p, const Rect& r, int width, Rgb light, Rgb dark, bool sunken);
// One-pixel outline of r.
void drawOutline(Picture& p, const Rect& r, Rgb c);
// Dark recessed box for a digit pair or an icon: sunken well with a thin rim.
void drawWell(Picture& p, const Rect& r, Rgb rim);

// Whether (x, y) lies inside r with its corners cut by radius (same shape as fillRoundRect).
bool insideRoundRect(const Rect& r, int radius, int x, int y);

// Writes picture as ROOT/textures/NAME and complains on the console when it cannot.
void saveTexture(const std::string& root, const std::string& name, const Picture& p);
