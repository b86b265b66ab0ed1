// The sheet of the font's letters the network game's window writes with (net_glyphs.bmp, its mask
// net_glyphsA.bmp): shared by the generator that paints it and the window that cuts letters from it.
#pragma once

// Characters from space to underscore, in code order, eight to a row of cells, top row first.
const int GLYPH_FIRST = 32, GLYPH_COUNT = 64, GLYPH_COLUMNS = 8;
const int GLYPH_SHEET_SIZE = 256, GLYPH_CELL = 32;
// Each letter is the font's 5 x 7 at three sheet pixels a font pixel, outlined by one, from its cell's top left.
const int GLYPH_SCALE = 3;
const int GLYPH_BOX_WIDTH = 5 * GLYPH_SCALE + 2, GLYPH_BOX_HEIGHT = 7 * GLYPH_SCALE + 2;
// From one letter's left to the next's.
const int GLYPH_STEP = 6 * GLYPH_SCALE;
