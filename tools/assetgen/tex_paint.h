// Painting helpers for the world pictures: fixed-seed noise, colour mixing, shapes and shade swatches.
#pragma once

#include <vector>

#include "picture.h"

// A repeatable pseudo-random value 0..1 for an integer lattice point.
float latticeNoise(int x, int y, int seed);
// Smooth value noise 0..1 with features `scale` pixels wide; repeats every `period` lattice steps
// when period > 0 (so a picture can tile).
float smoothNoise(float x, float y, float scale, int seed, int period = 0);

Rgb mixColour(Rgb a, Rgb b, float t);
Rgb scaleColour(Rgb c, float k);
Rgb grey(int level);

struct Point2 {
    float x, y;
};

void fillCircle(Picture& pic, float cx, float cy, float r, Rgb colour);
void fillRing(Picture& pic, float cx, float cy, float r0, float r1, Rgb colour);
void fillPolygon(Picture& pic, const std::vector<Point2>& points, Rgb colour);
void drawLine(Picture& pic, float x0, float y0, float x1, float y1, float width, Rgb colour);
// Multiplies every pixel of a rectangle by 1 +- amount of fine noise, for a less flat look.
void addGrain(Picture& pic, int x, int y, int w, int h, float amount, int seed);
// A darker rim `width` pixels wide inside a rectangle.
void darkenBorder(Picture& pic, int x, int y, int w, int h, int width, float k);

// Eight brightness tiles per material, 16 pixels square, laid out from the top left corner of the
// picture in the order of the palette; the full-brightness tile is the material's colour.
void paintSwatches(Picture& pic, const std::vector<Rgb>& palette, int seed);
