// The information screen l_info.bmp: every key and pad button of the game and the twelve power-ups, opaque over the whole view.
#include <cstdio>
#include <cstdlib>

#include "font.h"
#include "screen_layout.h"
#include "screen_parts.h"

static const int TEXT_SCALE = 2;
static const int LINE_PITCH = 16;
static const int COLUMN_LEFT = 16, COLUMN_RIGHT = 264, COLUMN_WIDTH = 240;
static const Rgb KEY_COLOUR = {255, 214, 80}, TEXT_COLOUR = {235, 238, 245}, NOTE_COLOUR = {170, 180, 205};
static const Rgb PLAYER1_COLOUR = {110, 200, 255}, PLAYER2_COLOUR = {255, 150, 90}, HEADER_COLOUR = {150, 255, 140};
static const Rgb PAD_COLOUR = {120, 235, 225};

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

// The players' controls: one row per action, the keys of each player and the pad's button beside them.
struct ControlRow {
    const char* action;
    const char* player1;  // a key both players share spans both players' columns
    const char* player2;
    const char* pad;
};

static int drawControls(Picture& p, int y)
{
    // Four columns as wide as their longest words, the room left over shared out between them.
    const int right = COLUMN_RIGHT + COLUMN_WIDTH;
    const int actionWidth = textWidth("PAUSE/GO ON", TEXT_SCALE), playerWidth = textWidth("PLAYER 1", TEXT_SCALE);
    const int gap = (right - COLUMN_LEFT - 2 * actionWidth - 2 * playerWidth) / 3;
    const int actionX = COLUMN_LEFT, player1X = actionX + actionWidth + gap;
    const int player2X = player1X + playerWidth + gap, padX = player2X + playerWidth + gap;
    const struct {
        const char* text;
        int x, right;
        Rgb colour;
    } headers[] = {{"PLAYER 1", player1X, player2X, PLAYER1_COLOUR},
                   {"PLAYER 2", player2X, padX, PLAYER2_COLOUR},
                   {"PAD", padX, right, PAD_COLOUR}};
    for (const auto& h : headers) {
        checkFits(h.text, h.x, h.right);
        drawTextShadowed(p, h.x, y, h.text, TEXT_SCALE, h.colour, {0, 0, 0}, 1);
        p.fillRect(h.x, y + textHeight(TEXT_SCALE) + 1, textWidth(h.text, TEXT_SCALE), 1, shadeRgb(h.colour, 0.6f));
    }
    y += LINE_PITCH + 2;
    const ControlRow rows[] = {
        {"MOVE", "ARROWS", "W A S D", "D-PAD/STICK"}, {"DOWN ALSO", "", "Z OR X", ""},
        {"DROP BOMB", "ENTER", "TAB", "A"},           {"DETONATE *", "BACKSP", "Q OR `", "B"},
        {"PAUSE/GO ON", "SPACE", nullptr, "START"},   {"THIS HELP", "F1", nullptr, "BACK"},
    };
    for (const ControlRow& row : rows) {
        checkFits(row.action, actionX, player1X - GLYPH_ADVANCE);
        drawText(p, actionX, y, row.action, TEXT_SCALE, TEXT_COLOUR);
        checkFits(row.player1, player1X, (row.player2 ? player2X : padX) - GLYPH_ADVANCE);
        drawText(p, player1X, y, row.player1, TEXT_SCALE, KEY_COLOUR);
        if (row.player2) {
            checkFits(row.player2, player2X, padX - GLYPH_ADVANCE);
            drawText(p, player2X, y, row.player2, TEXT_SCALE, KEY_COLOUR);
        }
        checkFits(row.pad, padX, right);
        drawText(p, padX, y, row.pad, TEXT_SCALE, PAD_COLOUR);
        y += LINE_PITCH;
    }
    return y + 8;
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
    y = drawControls(p, y);
    y = drawColumns(p, y,
                    {"GAME", HEADER_COLOUR, 8,
                     {{"1", "ONE PLAYER"}, {"2", "TWO PLAYERS"}, {"3", "VS COMPUTER"}, {"SHIFT+R", "RESTART MAP"},
                      {"PAGE UP", "NEXT MAP"}, {"PAGE DN", "PREV. MAP"}}},
                    {"", HEADER_COLOUR, 7,
                     {{"HOME", "NEW GAME"}, {"- / +", "VOLUME"}, {", / .", "VIEW ANGLE"}, {"F HELD", "FRAME RATE"},
                      {"ESC", "QUIT"}}});
    y = drawColumns(p, y - 4, {"MOUSE", HEADER_COLOUR, 10, {{"LEFT DRAG", "TURN+TILT"}}},
                    {"", HEADER_COLOUR, 12, {{"MIDDLE DRAG", "ZOOM"}}});
    y = drawColumns(p, y,
                    {"POWER-UPS", HEADER_COLOUR, 0,
                     {{"", "+1 BOMB AT A TIME"}, {"", "LONGER FLAMES"}, {"", "DETONATOR (DET)"},
                      {"", "SPEED UP (SPD)"}, {"", "SLOW DOWN (SPD)"}, {"", "NORMAL SPEED"}}},
                    {"", HEADER_COLOUR, 0,
                     {{"", "SUPER BOMBS (SUP)"}, {"", "ENDLESS BOMBS (ALL)"}, {"", "GHOST (GHO)"},
                      {"", "GOD, UNHURT (GOD)"}, {"", "EXTRA LIFE"}, {"", "RANDOM POWER"}}});
    drawColumn(p, COLUMN_LEFT, y - 4,
               {nullptr, HEADER_COLOUR, 0,
                {{"", "* WITH THE DETONATOR POWER-UP"}, {"", "PAD 1 PLAYS PLAYER 1, PAD 2 PLAYER 2"}}, NOTE_COLOUR},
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
