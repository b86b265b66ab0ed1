// net_glyphs.bmp and its mask net_glyphsA.bmp: the font's letters in white, outlined dark, for the network
// game's window to write room codes, addresses and reasons with in any colour.
#include <cctype>

#include "font.h"
#include "net/net_glyphs.h"
#include "screen_draw.h"
#include "screen_parts.h"

void generateNetGlyphs(const std::string& root)
{
    Picture p(GLYPH_SHEET_SIZE, GLYPH_SHEET_SIZE), mask(GLYPH_SHEET_SIZE, GLYPH_SHEET_SIZE);
    for (int k = 0; k < GLYPH_COUNT; ++k) {
        char c = (char)(GLYPH_FIRST + k);
        int x = (k % GLYPH_COLUMNS) * GLYPH_CELL + 1, y = (k / GLYPH_COLUMNS) * GLYPH_CELL + 1;
        std::string text(1, c);
        drawTextOutlined(p, x, y, text, GLYPH_SCALE, {255, 255, 255}, {16, 16, 24}, 1);
        drawTextOutlined(mask, x, y, text, GLYPH_SCALE, {255, 255, 255}, {255, 255, 255}, 1);
    }
    saveTexture(root, "net_glyphs.bmp", p);
    saveTexture(root, "net_glyphsA.bmp", mask);
}
