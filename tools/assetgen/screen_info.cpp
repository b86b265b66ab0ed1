// The information screen l_info.bmp: the goals beside an enemy and the exit, every key and pad button of the game and
// the twelve power-ups with their icons, opaque over the whole view.
#include <cstdio>
#include <cstdlib>

#include "font.h"
#include "tex_layout.h"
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

// A line centred across the screen.
static void drawCentred(Picture& p, int y, const char* text, Rgb colour)
{
    int x = PANEL_SIZE / 2 - textWidth(text, TEXT_SCALE) / 2;
    checkFits(text, x, PANEL_SIZE - COLUMN_LEFT);
    if (x < COLUMN_LEFT)
        ++faults;
    drawTextShadowed(p, x, y, text, TEXT_SCALE, colour, {0, 0, 0}, 1);
}

// A power-up's icon at half size, each pixel the mean of four, over the background where its plate is.
static void drawIcon(Picture& p, int left, int top, int kind)
{
    Picture icon = powerUpIcon(kind);
    for (int y = 0; y < ICON_SIZE / 2; ++y)
        for (int x = 0; x < ICON_SIZE / 2; ++x) {
            int r = 0, g = 0, b = 0, covered = 0;
            for (int k = 0; k < 4; ++k) {
                int ix = 2 * x + k % 2, iy = 2 * y + k / 2;
                if (!powerUpIconCovers(ix, iy))
                    continue;
                Rgb c = icon.at(ix, iy);
                r += c.r;
                g += c.g;
                b += c.b;
                ++covered;
            }
            Rgb& out = p.at(left + x, top + y);
            // Edge pixels blend the plate with the background in the share it covers.
            out = {(uint8_t)((r + out.r * (4 - covered)) / 4), (uint8_t)((g + out.g * (4 - covered)) / 4),
                   (uint8_t)((b + out.b * (4 - covered)) / 4)};
        }
}

// The twelve power-ups in three columns, each icon beside its name; gives the row below them.
static int drawPowerUps(Picture& p, int y)
{
    drawTextShadowed(p, COLUMN_LEFT, y, "POWER-UPS", TEXT_SCALE, HEADER_COLOUR, {0, 0, 0}, 1);
    p.fillRect(COLUMN_LEFT, y + textHeight(TEXT_SCALE) + 1, textWidth("POWER-UPS", TEXT_SCALE), 1,
               shadeRgb(HEADER_COLOUR, 0.6f));
    y += LINE_PITCH + 2;
    // By kind, as the maps' digits name them; columns of four.
    const struct {
        int kind;
        const char* name;
    } powers[] = {{1, "+1 BOMB"}, {2, "LONGER FIRE"}, {6, "SUPER BOMBS"}, {7, "NO LIMIT"},
                  {3, "DETONATOR"}, {4, "SPEED UP"}, {5, "SLOW DOWN"}, {11, "NORMAL PACE"},
                  {8, "GHOST"}, {9, "GOD: UNHURT"}, {10, "EXTRA LIFE"}, {0, "RANDOM"}};
    const int columnWidth = (COLUMN_RIGHT + COLUMN_WIDTH - COLUMN_LEFT) / 3, pitch = ICON_SIZE / 2 + 2;
    for (int i = 0; i < 12; ++i) {
        int x = COLUMN_LEFT + (i / 4) * columnWidth, top = y + (i % 4) * pitch;
        drawIcon(p, x, top, powers[i].kind);
        int textX = x + ICON_SIZE / 2 + 5;
        checkFits(powers[i].name, textX, x + columnWidth - GLYPH_ADVANCE);
        drawText(p, textX, top + 1, powers[i].name, TEXT_SCALE, TEXT_COLOUR);
    }
    return y + 4 * pitch + 6;
}

// The goals, an enemy on the left and the exit on the right of the first two lines; gives the row below them.
static int drawGoals(Picture& p, int y)
{
    const int figure = 2 * LINE_PITCH - 2, margin = 10;
    drawEnemyFigure(p, margin, y, figure);
    drawExitFigure(p, PANEL_SIZE - margin - figure, y, figure);
    const char* lines[] = {"KILL EVERY ENEMY THEN TAKE THE EXIT", "FIRE ON A BARE EXIT BRINGS ENEMIES!"};
    for (const char* line : lines) {
        // The lines keep clear of the figures beside them.
        if (PANEL_SIZE / 2 - textWidth(line, TEXT_SCALE) / 2 < margin + figure + GLYPH_ADVANCE)
            ++faults;
    }
    drawCentred(p, y, lines[0], HEADER_COLOUR);
    drawCentred(p, y + LINE_PITCH, lines[1], {255, 150, 90});
    drawCentred(p, y + 2 * LINE_PITCH, "TWO PLAYERS: OUTLIVE THE OTHER!", PLAYER1_COLOUR);
    return y + 3 * LINE_PITCH + 6;
}

static Picture infoPicture()
{
    Picture p(PANEL_SIZE, PANEL_SIZE);
    drawBackground(p);
    const char* title = "HOW TO PLAY KABUMI";
    drawTextOutlined(p, PANEL_SIZE / 2 - textWidth(title, 3) / 2, 7, title, 3, KEY_COLOUR, {70, 40, 0}, 1);
    int y = drawGoals(p, 33);
    y = drawControls(p, y);
    y = drawColumns(p, y,
                    {"GAME", HEADER_COLOUR, 8,
                     {{"1", "ONE PLAYER"}, {"2", "TWO PLAYERS"}, {"3", "VS COMPUTER"}, {"3 AGAIN", "STRENGTH"},
                      {"4", "BATTLE (2-4)"}, {"SHIFT+R", "RESTART MAP"}, {"PAGE UP", "NEXT MAP"},
                      {"PAGE DN", "PREV. MAP"}}},
                    {"", HEADER_COLOUR, 7,
                     {{"HOME", "NEW GAME"}, {"- / +", "VOLUME"}, {", / .", "VIEW ANGLE"}, {"F HELD", "FRAME RATE"},
                      {"ESC", "QUIT"}, {"F11", "FULL SCREEN"}, {"C", "CAMERA MODE"}}});
    y = drawPowerUps(p, y - 2);
    y = drawColumn(p, COLUMN_LEFT, y - 4,
                   {nullptr, HEADER_COLOUR, 0,
                    {{"", "DRAG: TURN AND TILT   WHEEL: ZOOM"}, {"", "* NEEDS THE DETONATOR.  PAD N: PLAYER N"}},
                    NOTE_COLOUR},
                   COLUMN_RIGHT + COLUMN_WIDTH);
    const char* back = "SPACE OR F1: BACK TO THE GAME";
    int backY = PANEL_SIZE - 22;
    // Every line above keeps clear of the last one.
    if (y - LINE_PITCH + textHeight(TEXT_SCALE) + 3 > backY) {
        printf("help screen: its lines run into \"%s\"\n", back);
        ++faults;
    }
    drawTextShadowed(p, PANEL_SIZE / 2 - textWidth(back, TEXT_SCALE) / 2, backY, back, TEXT_SCALE, KEY_COLOUR,
                     {0, 0, 0}, 1);
    return p;
}

void generateInfoScreen(const std::string& root)
{
    Picture p = infoPicture();
    if (faults) {
        printf("help screen has %d lines that do not fit\n", faults);
        exit(1);
    }
    saveTexture(root, "l_info.bmp", p);
}
