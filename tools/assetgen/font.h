// A hand-made 5x7 bitmap font for drawing text and digits into generated pictures.
#pragma once

#include <string>

#include "picture.h"

const int GLYPH_WIDTH = 5;    // pixels of one glyph, before scaling
const int GLYPH_HEIGHT = 7;
const int GLYPH_ADVANCE = 6;  // glyph width plus one pixel of spacing

// Whether the font has a glyph for c (lower-case letters share the capitals' glyphs).
bool hasGlyph(char c);
// Whether pixel (col, row) of c's glyph is set; unknown characters are blank.
bool glyphPixel(char c, int col, int row);

// Width in pixels of text drawn at scale (no trailing spacing column).
int textWidth(const std::string& text, int scale);
// Height in pixels of one line of text at scale.
inline int textHeight(int scale) { return GLYPH_HEIGHT * scale; }

// Draws text with its top-left corner at (x, y); every font pixel becomes a scale x scale block.
void drawText(Picture& p, int x, int y, const std::string& text, int scale, Rgb colour);
// Draws text whose font pixels become scaleX x scaleY blocks: tall, narrow lettering where width is short.
void drawTextStretched(Picture& p, int x, int y, const std::string& text, int scaleX, int scaleY, Rgb colour);
// Draws text with an outline `border` pixels thick around every glyph pixel.
void drawTextOutlined(Picture& p, int x, int y, const std::string& text, int scale, Rgb colour, Rgb outline,
                      int border = 1);
// Draws text with a drop shadow offset by (shift, shift) pixels.
void drawTextShadowed(Picture& p, int x, int y, const std::string& text, int scale, Rgb colour, Rgb shadow,
                      int shift = 1);
// Draws text horizontally centred on cx.
void drawTextCentred(Picture& p, int cx, int y, const std::string& text, int scale, Rgb colour);
