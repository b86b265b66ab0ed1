// The heads-up panels: ui.bmp and its mask uiA.bmp (a frame round the view and the players' band below it),
// and battle's ui_battle.bmp, the same frame with four seats' plates, drawn under the same mask.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "font.h"
#include "render/battle_panel.h"
#include "screen_layout.h"
#include "screen_parts.h"

static const Rgb FRAME_TOP = {74, 88, 120}, FRAME_BOTTOM = {40, 48, 70};
static const Rgb PLAYER1_COLOUR = {110, 200, 255}, PLAYER2_COLOUR = {255, 150, 90}, NEUTRAL = {225, 230, 240};

// Battle's players 3 and 4, in the colours of their suits.
static const Rgb PLAYER3_COLOUR = {120, 235, 130}, PLAYER4_COLOUR = {255, 130, 210};

static Rgb labelColour(int player)
{
    switch (player) {
    case 1: return PLAYER1_COLOUR;
    case 2: return PLAYER2_COLOUR;
    case 3: return PLAYER3_COLOUR;
    case 4: return PLAYER4_COLOUR;
    default: return NEUTRAL;
    }
}

// The frame: brushed slate with a raised outer edge and a sunken rim round the playfield.
static void drawFrame(Picture& p)
{
    fillGradient(p, {0, 0, PANEL_SIZE, PANEL_SIZE}, FRAME_TOP, FRAME_BOTTOM, 0.14f, 11);
    for (int y = 0; y < PANEL_SIZE; y += 3)  // faint horizontal brushing
        for (int x = 0; x < PANEL_SIZE; ++x)
            if (grain(x / 7, y, 5) > 0.7f)
                p.at(x, y) = shadeRgb(p.at(x, y), 1.06f);
    drawBevel(p, {0, 0, PANEL_SIZE, PANEL_SIZE}, 2, {150, 165, 200}, {16, 20, 32}, false);
    Rect w = playfieldWindow();
    drawBevel(p, {w.x - 3, w.y - 3, w.w + 6, w.h + 6}, 3, {150, 165, 200}, {18, 22, 34}, true);
}

// A player's half of the bottom band: a slightly recessed plate tinted with his colour.
static void drawPlayerPlate(Picture& p, int player)
{
    int firstNumber = player == 2 ? 0 : 3, firstIcon = player == 2 ? 0 : 6;
    Rect lives = numberWell(numberPlaces[firstNumber]);
    Rect fire = numberWell(numberPlaces[firstNumber + 2]);
    Rect lastIcon = iconWell(iconPlaces[firstIcon + 5]);
    int left = lives.x - 70, right = lastIcon.x + lastIcon.w + 6;
    Rect plate = {left, lives.y - 6, right - left, fire.y + fire.h + 6 - (lives.y - 6)};
    Rgb tint = mixRgb({30, 36, 54}, labelColour(player), 0.12f);
    fillGradient(p, plate, shadeRgb(tint, 1.1f), shadeRgb(tint, 0.85f), 0.08f, 20 + player);
    drawBevel(p, plate, 2, {16, 20, 32}, {120, 135, 170}, false);
    drawBevel(p, {plate.x + 2, plate.y + 2, plate.w - 4, plate.h - 4}, 1, shadeRgb(labelColour(player), 0.5f),
              shadeRgb(labelColour(player), 0.3f), false);
}

static void drawTopBand(Picture& p)
{
    Rect map = numberWell(numberPlaces[6]);
    Rect plate = {6, map.y - 5, map.x + map.w + 6 - 6, map.h + 10};
    fillGradient(p, plate, {34, 40, 60}, {24, 28, 44}, 0.08f, 31);
    drawBevel(p, plate, 2, {16, 20, 32}, {120, 135, 170}, false);
    const char* title = "KABUMI";
    int tx = PANEL_SIZE / 2 - textWidth(title, 3) / 2;
    drawTextOutlined(p, tx, map.y + map.h / 2 - textHeight(3) / 2, title, 3, {255, 214, 80}, {60, 30, 10}, 1);
    const char* help = "F1: HELP";
    drawTextShadowed(p, PANEL_SIZE - 12 - textWidth(help, 2), map.y + map.h / 2 - textHeight(2) / 2, help, 2,
                     NEUTRAL, {10, 12, 20}, 1);
}

// A seat's plate on the battle panel: tinted with the seat's colour, its heading, the labels and wells of its
// numbers and the six power slots.
static void drawSeatPlate(Picture& p, int seat)
{
    Rgb colour = labelColour(seat + 1);
    Rect plate = {seatPlateX(seat), SEAT_PLATE_TOP, SEAT_PLATE_WIDTH, SEAT_PLATE_HEIGHT};
    Rgb tint = mixRgb({30, 36, 54}, colour, 0.14f);
    fillGradient(p, plate, shadeRgb(tint, 1.1f), shadeRgb(tint, 0.85f), 0.08f, 60 + seat);
    drawBevel(p, plate, 2, {16, 20, 32}, {120, 135, 170}, false);
    drawBevel(p, {plate.x + 2, plate.y + 2, plate.w - 4, plate.h - 4}, 1, shadeRgb(colour, 0.5f), shadeRgb(colour, 0.3f),
              false);
    std::string heading = "P" + std::to_string(seat + 1);
    drawText(p, plate.x + 8, plate.y + 8, heading, 2, {8, 10, 16});
    drawText(p, plate.x + 7, plate.y + 7, heading, 2, colour);
    const char* labels[SEAT_NUMBERS] = {"WINS", "BOMB", "FIRE"};
    for (int n = 0; n < SEAT_NUMBERS; ++n) {
        double px, py;
        seatNumberPixel(seat, n, &px, &py);
        Rect well = numberWell(NumberPlace{panelFrameX(px), panelFrameY(py)});
        drawWell(p, well, {90, 100, 130});
        int x = well.x - 3 - textWidth(labels[n], 1), y = well.y + (well.h - textHeight(2)) / 2;
        drawTextStretched(p, x + 1, y + 1, labels[n], 1, 2, {8, 10, 16});
        drawTextStretched(p, x, y, labels[n], 1, 2, colour);
    }
    for (int slot = 0; slot < SEAT_ICON_SLOTS; ++slot) {
        double px, py;
        seatIconPixel(seat, slot, &px, &py);
        int half = (int)(0.013 / 0.0015625 * SEAT_ICON_SCALE + 0.5);
        drawWell(p, {(int)px - half, (int)py - half - 1, 2 * half, 2 * half + 2}, shadeRgb(colour, 0.6f));
    }
}

// Battle's panel: the written frame and top band (the round's number where the map's stands), four seats below.
static Picture battlePanelPicture()
{
    Picture p(PANEL_SIZE, PANEL_SIZE);
    drawFrame(p);
    for (int seat = 0; seat < 4; ++seat)
        drawSeatPlate(p, seat);
    drawTopBand(p);
    drawWell(p, numberWell(numberPlaces[6]), {90, 100, 130});
    for (const PanelLabel& l : panelLabels())
        if (strcmp(l.text, "MAP") == 0) {
            drawTextStretched(p, l.x + 2, l.y + 2, "RND", l.scale, l.scale * l.tall, {8, 10, 16});
            drawTextStretched(p, l.x, l.y, "RND", l.scale, l.scale * l.tall, NEUTRAL);
        }
    Rect w = playfieldWindow();
    for (int y = w.y; y < w.y + w.h; ++y)
        for (int x = w.x; x < w.x + w.w; ++x)
            if (insideRoundRect(w, PLAYFIELD_RADIUS, x, y))
                p.at(x, y) = {0, 0, 0};
    return p;
}

// The panel picture, without the label of the given words when there are any.
static Picture panelPicture(const char* leaveOut = nullptr)
{
    Picture p(PANEL_SIZE, PANEL_SIZE);
    drawFrame(p);
    drawPlayerPlate(p, 2);
    drawPlayerPlate(p, 1);
    drawTopBand(p);
    for (int i = 0; i < NUMBER_PLACES; ++i)
        drawWell(p, numberWell(numberPlaces[i]), {90, 100, 130});
    for (int i = 0; i < ICON_PLACES; ++i)
        drawWell(p, iconWell(iconPlaces[i]), shadeRgb(labelColour(i < 6 ? 2 : 1), 0.6f));
    for (const PanelLabel& l : panelLabels()) {
        if (leaveOut && strcmp(l.text, leaveOut) == 0)
            continue;
        int shift = l.scale > 1 ? 2 : 1;
        drawTextStretched(p, l.x + shift, l.y + shift, l.text, l.scale, l.scale * l.tall, {8, 10, 16});
        drawTextStretched(p, l.x, l.y, l.text, l.scale, l.scale * l.tall, labelColour(l.player));
    }
    Rect w = playfieldWindow();
    for (int y = w.y; y < w.y + w.h; ++y)  // the scene shows here; keep it black in the colour picture
        for (int x = w.x; x < w.x + w.w; ++x)
            if (insideRoundRect(w, PLAYFIELD_RADIUS, x, y))
                p.at(x, y) = {0, 0, 0};
    return p;
}

// Opaque everywhere but the rounded playfield window.
static Picture panelMask()
{
    Picture m(PANEL_SIZE, PANEL_SIZE, {255, 255, 255});
    Rect w = playfieldWindow();
    for (int y = w.y; y < w.y + w.h; ++y)
        for (int x = w.x; x < w.x + w.w; ++x)
            if (insideRoundRect(w, PLAYFIELD_RADIUS, x, y))
                m.at(x, y) = {0, 0, 0};
    return m;
}

void generatePanel(const std::string& root)
{
    int faults = hudLayoutFaults();
    if (faults) {
        printf("panel layout has %d faults\n", faults);
        exit(1);
    }
    saveTexture(root, "ui.bmp", panelPicture());
    saveTexture(root, "uiA.bmp", panelMask());
    saveTexture(root, "ui_battle.bmp", battlePanelPicture());
}

void drawComputerHeading(Picture& p, Picture& mask, int x, int y, const char* strength, Rgb colour)
{
    static Picture panel = panelPicture("PLAYER 2");
    Rect r = computerHeadingRect();
    for (int dy = 0; dy < r.h; ++dy)
        for (int dx = 0; dx < r.w; ++dx) {
            p.at(x + dx, y + dy) = panel.at(r.x + dx, r.y + dy);
            mask.at(x + dx, y + dy) = {255, 255, 255};
        }
    // Player 2's colour names who plays him, the strength's own colour how well.
    std::string who = "CPU ", text = who + strength;
    int left = x + (r.w - textWidth(text, 2)) / 2, top = y + (r.h - textHeight(2)) / 2 - 1;
    drawText(p, left + 2, top + 2, text, 2, {8, 10, 16});
    drawText(p, left, top, who, 2, labelColour(2));
    drawText(p, left + textWidth(who, 2) + 2, top, strength, 2, colour);
}
