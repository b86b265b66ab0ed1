// The bitmap font's glyph table and its text drawing.
#include "font.h"

#include <cctype>

struct Glyph {
    char c;
    const char* rows[GLYPH_HEIGHT];
};

// '#' is a set pixel; every row is exactly five columns.
static const Glyph glyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {';', {"     ", " ##  ", " ##  ", "     ", " ##  ", "  #  ", " #   "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'/', {"     ", "    #", "   # ", "  #  ", " #   ", "#    ", "     "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
    {'"', {" # # ", " # # ", "     ", "     ", "     ", "     ", "     "}},
    {'`', {" #   ", "  #  ", "   # ", "     ", "     ", "     ", "     "}},
    {'<', {"   # ", "  #  ", " #   ", "#    ", " #   ", "  #  ", "   # "}},
    {'>', {" #   ", "  #  ", "   # ", "    #", "   # ", "  #  ", " #   "}},
    {'=', {"     ", "     ", "#####", "     ", "#####", "     ", "     "}},
    {'_', {"     ", "     ", "     ", "     ", "     ", "     ", "#####"}},
    {'*', {"     ", "# # #", " ### ", "#####", " ### ", "# # #", "     "}},
    {'#', {" # # ", " # # ", "#####", " # # ", "#####", " # # ", " # # "}},
    {'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"}},
    {'&', {" ##  ", "#  # ", "# #  ", " #   ", "# # #", "#  # ", " ## #"}},
    {'[', {" ### ", " #   ", " #   ", " #   ", " #   ", " #   ", " ### "}},
    {']', {" ### ", "   # ", "   # ", "   # ", "   # ", "   # ", " ### "}},
    {'^', {"  #  ", " # # ", "#   #", "     ", "     ", "     ", "     "}},
};

static const Glyph* findGlyph(char c)
{
    char upper = (char)toupper((unsigned char)c);
    for (const Glyph& g : glyphs)
        if (g.c == upper)
            return &g;
    return nullptr;
}

bool hasGlyph(char c) { return findGlyph(c) != nullptr; }

bool glyphPixel(char c, int col, int row)
{
    const Glyph* g = findGlyph(c);
    if (!g || col < 0 || row < 0 || col >= GLYPH_WIDTH || row >= GLYPH_HEIGHT)
        return false;
    return g->rows[row][col] == '#';
}

int textWidth(const std::string& text, int scale)
{
    if (text.empty())
        return 0;
    return ((int)text.size() * GLYPH_ADVANCE - (GLYPH_ADVANCE - GLYPH_WIDTH)) * scale;
}

// Calls plot(px, py) for the top-left of every set font pixel of text.
template <typename Plot>
static void eachPixel(int x, int y, const std::string& text, int scaleX, int scaleY, Plot plot)
{
    for (size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < GLYPH_HEIGHT; ++row)
            for (int col = 0; col < GLYPH_WIDTH; ++col)
                if (glyphPixel(text[i], col, row))
                    plot(x + ((int)i * GLYPH_ADVANCE + col) * scaleX, y + row * scaleY);
}

template <typename Plot> static void eachPixel(int x, int y, const std::string& text, int scale, Plot plot)
{
    eachPixel(x, y, text, scale, scale, plot);
}

void drawText(Picture& p, int x, int y, const std::string& text, int scale, Rgb colour)
{
    drawTextStretched(p, x, y, text, scale, scale, colour);
}

void drawTextStretched(Picture& p, int x, int y, const std::string& text, int scaleX, int scaleY, Rgb colour)
{
    eachPixel(x, y, text, scaleX, scaleY, [&](int px, int py) { p.fillRect(px, py, scaleX, scaleY, colour); });
}

void drawTextOutlined(Picture& p, int x, int y, const std::string& text, int scale, Rgb colour, Rgb outline,
                      int border)
{
    eachPixel(x, y, text, scale, [&](int px, int py) {
        p.fillRect(px - border, py - border, scale + 2 * border, scale + 2 * border, outline);
    });
    drawText(p, x, y, text, scale, colour);
}

void drawTextShadowed(Picture& p, int x, int y, const std::string& text, int scale, Rgb colour, Rgb shadow,
                      int shift)
{
    drawText(p, x + shift, y + shift, text, scale, shadow);
    drawText(p, x, y, text, scale, colour);
}

void drawTextCentred(Picture& p, int cx, int y, const std::string& text, int scale, Rgb colour)
{
    drawText(p, cx - textWidth(text, scale) / 2, y, text, scale, colour);
}
