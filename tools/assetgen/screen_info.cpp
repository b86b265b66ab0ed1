// The information screen l_info.bmp: every key of the game and the twelve power-ups, opaque over the whole view.
#include <cstdio>
#include <cstdlib>

#include "font.h"
#include "screen_layout.h"
#include "screen_parts.h"

static const int TEXT_SCALE = 2;
static const int LINE_PITCH = 17;
static const int COLUMN_LEFT = 16, COLUMN_RIGHT = 264, COLUMN_WIDTH = 240;
static const Rgb KEY_COLOUR = {255, 214, 80}, TEXT_COLOUR = {235, 238, 245}, NOTE_COLOUR = {170, 180, 205};
static const Rgb PLAYER1_COLOUR = {110, 200, 255}, PLAYER2_COLOUR = {255, 150, 90}, HEADER_COLOUR = {150, 255, 140};

struct HelpItem {
    const char* key;  // drawn in the key colour; empty for a plain note
    const char* text;
};

struct HelpColumn {
    const char* header;
    Rgb headerColour;
    int keyChars;  // width of the key field in characters
    std::vector<HelpItem> items;
    Rgb textColour = {235, 238, 245};
};

static int faults = 0;

static void checkFits(const char* text, int x, int right)
{
    if (x + textWidth(text, TEXT_SCALE) > right) {
        printf("help screen: \"%s\" runs past its column\n", text);
        ++faults;
    }
}

// One column of key lines starting at pixel row y; gives the row below it.
static int drawColumn(Picture& p, int x, int y, const HelpColumn& c, int right)
{
    if (c.header) {  // an empty header keeps its row so that paired columns line up
        drawTextShadowed(p, x, y, c.header, TEXT_SCALE, c.headerColour, {0, 0, 0}, 1);
        p.fillRect(x, y + textHeight(TEXT_SCALE) + 1, textWidth(c.header, TEXT_SCALE), 1, shadeRgb(c.headerColour, 0.6f));
        y += LINE_PITCH + 2;
    }
    int textX = x + c.keyChars * GLYPH_ADVANCE * TEXT_SCALE;
    for (const HelpItem& item : c.items) {
        if (item.key[0]) {
            checkFits(item.key, x, textX - GLYPH_ADVANCE);
            drawText(p, x, y, item.key, TEXT_SCALE, KEY_COLOUR);
            checkFits(item.text, textX, right);
            drawText(p, textX, y, item.text, TEXT_SCALE, TEXT_COLOUR);
        } else {
            checkFits(item.text, x, right);
            drawText(p, x, y, item.text, TEXT_SCALE, c.textColour);
        }
        y += LINE_PITCH;
    }
    return y;
}

// Two columns side by side; gives the row below the longer one.
static int drawColumns(Picture& p, int y, const HelpColumn& left, const HelpColumn& right)
{
    int a = drawColumn(p, COLUMN_LEFT, y, left, COLUMN_LEFT + COLUMN_WIDTH);
    int b = drawColumn(p, COLUMN_RIGHT, y, right, COLUMN_RIGHT + COLUMN_WIDTH);
    return (a > b ? a : b) + 8;
}

static void drawBackground(Picture& p)
{
    fillGradient(p, {0, 0, PANEL_SIZE, PANEL_SIZE}, {30, 36, 64}, {12, 14, 28}, 0.10f, 61);
    for (int y = 0; y < PANEL_SIZE; y += 32)  // a faint grid, like graph paper
        p.fillRect(0, y, PANEL_SIZE, 1, {36, 44, 74});
    for (int x = 0; x < PANEL_SIZE; x += 32)
        p.fillRect(x, 0, 1, PANEL_SIZE, {36, 44, 74});
    drawBevel(p, {0, 0, PANEL_SIZE, PANEL_SIZE}, 3, {120, 135, 180}, {6, 8, 16}, false);
}

static Picture infoPicture()
{
    Picture p(PANEL_SIZE, PANEL_SIZE);
    drawBackground(p);
    const char* title = "HOW TO PLAY KABUMI";
    drawTextOutlined(p, PANEL_SIZE / 2 - textWidth(title, 3) / 2, 10, title, 3, KEY_COLOUR, {70, 40, 0}, 1);
    int y = 42;
    y = drawColumns(p, y,
                    {"PLAYER 1", PLAYER1_COLOUR, 8,
                     {{"ARROWS", "MOVE"}, {"ENTER", "DROP BOMB"}, {"BACKSP", "DETONATE *"}}},
                    {"PLAYER 2", PLAYER2_COLOUR, 8,
                     {{"W A S D", "MOVE"}, {"Z OR X", "DOWN TOO"}, {"TAB", "DROP BOMB"}, {"Q OR `", "DETONATE *"}}});
    y = drawColumns(p, y,
                    {"GAME", HEADER_COLOUR, 8,
                     {{"1", "ONE PLAYER"}, {"2", "TWO PLAYERS"}, {"SHIFT+R", "RESTART MAP"}, {"PAGE UP", "NEXT MAP"},
                      {"PAGE DN", "PREV. MAP"}, {"HOME", "NEW GAME"}}},
                    {"", HEADER_COLOUR, 7,
                     {{"SPACE", "PAUSE/GO ON"}, {"F1", "THIS HELP"}, {"- / +", "VOLUME"}, {", / .", "VIEW ANGLE"},
                      {"F HELD", "FRAME RATE"}, {"ESC", "QUIT"}}});
    y = drawColumns(p, y - 4, {"MOUSE", HEADER_COLOUR, 10, {{"LEFT DRAG", "TURN+TILT"}}},
                    {"", HEADER_COLOUR, 12, {{"MIDDLE DRAG", "ZOOM"}}});
    y = drawColumns(p, y,
                    {"POWER-UPS", HEADER_COLOUR, 0,
                     {{"", "+1 BOMB AT A TIME"}, {"", "LONGER FLAMES"}, {"", "DETONATOR (DET)"},
                      {"", "SPEED UP (SPD)"}, {"", "SLOW DOWN (SPD)"}, {"", "NORMAL SPEED"}}},
                    {"", HEADER_COLOUR, 0,
                     {{"", "SUPER BOMBS (SUP)"}, {"", "ENDLESS BOMBS (ALL)"}, {"", "GHOST (GHO)"},
                      {"", "GOD, UNHURT (GOD)"}, {"", "EXTRA LIFE"}, {"", "RANDOM POWER"}}});
    drawColumn(p, COLUMN_LEFT, y - 4, {nullptr, HEADER_COLOUR, 0, {{"", "* WITH THE DETONATOR POWER-UP"}}, NOTE_COLOUR},
               COLUMN_RIGHT + COLUMN_WIDTH);
    const char* back = "SPACE OR F1: BACK TO THE GAME";
    drawTextShadowed(p, PANEL_SIZE / 2 - textWidth(back, TEXT_SCALE) / 2, PANEL_SIZE - 26, back, TEXT_SCALE,
                     KEY_COLOUR, {0, 0, 0}, 1);
    return p;
}

void generateInfoScreen(const std::string& root)
{
    Picture p = infoPicture();
    if (faults) {
        printf("help screen has %d lines too long\n", faults);
        exit(1);
    }
    saveTexture(root, "l_info.bmp", p);
}
