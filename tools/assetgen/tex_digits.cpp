// digits.bmp and its mask digitsA.bmp: the heads-up digits and symbols, and the power icons.
#include <cmath>

#include "font.h"
#include "tex_layout.h"
#include "tex_paint.h"

namespace {

const Rgb INK = {255, 246, 200};
const Rgb SHADOW = {40, 24, 10};
const Rgb WHITE = {255, 255, 255};
const Rgb BLACK = {30, 30, 40};

// Paints a shape twice: in colour on the sheet and in white on the mask.
struct Brush {
    // Both members are references, so a Brush is cheap to pass by value, and the sheet and mask it
    // names must outlive it.
    Picture& pic;
    Picture& mask;
};

// Draws the shadow one pixel right and down first, then the ink over it, so the ink wins where
// they overlap; the mask gets both passes in white, so the shadow's edge stays opaque too.
void glyphText(Brush b, PixelRect r, const char* text)
{
    drawText(b.pic, r.x + 1, r.y + 2, text, 3, SHADOW);
    drawText(b.mask, r.x + 1, r.y + 2, text, 3, WHITE);
    drawText(b.pic, r.x, r.y + 1, text, 3, INK);
    drawText(b.mask, r.x, r.y + 1, text, 3, WHITE);
}

// Two rings whose centres lie r1 - 1 either side of x, so they overlap by two pixels in the
// middle; with r1 = 6.5 the centres are at x - 5.5 and x + 5.5.
void infinitySign(Picture& p, float x, float y, float r0, float r1, Rgb colour)
{
    fillRing(p, x - r1 + 1, y, r0, r1, colour);
    fillRing(p, x + r1 - 1, y, r0, r1, colour);
}

void paintGlyphs(Brush b)
{
    // Each digit k is drawn from the one-character string for k into the single-width place
    // glyphRect(k).
    for (int k = 0; k < 10; ++k) {
        char text[2] = {(char)('0' + k), 0};
        glyphText(b, glyphRect(k), text);
    }
    PixelRect inf = glyphRect(10);
    // Pass 0 paints the shadow shifted one pixel down and right, pass 1 the ink on top, so the
    // order matters.
    for (int pass = 0; pass < 2; ++pass) {
        float shift = pass == 0 ? 1.0f : 0.0f;
        Rgb colour = pass == 0 ? SHADOW : INK;
        infinitySign(b.pic, inf.x + 16 + shift, inf.y + 12 + shift, 3, 6.5f, colour);
        infinitySign(b.mask, inf.x + 16 + shift, inf.y + 12 + shift, 3, 6.5f, WHITE);
    }
    // The dash's shadow is one pixel taller and sits one pixel down and right of the ink bar,
    // matching the offset used for the digits.
    PixelRect dash = glyphRect(11);
    b.pic.fillRect(dash.x + 9, dash.y + 11, 15, 5, SHADOW);
    b.mask.fillRect(dash.x + 9, dash.y + 11, 15, 5, WHITE);
    b.pic.fillRect(dash.x + 8, dash.y + 10, 15, 4, INK);
    b.mask.fillRect(dash.x + 8, dash.y + 10, 15, 4, WHITE);
}

// One plate colour per power-up kind, indexed by kind in powerUpIcon.
const Rgb PLATES[ICON_COUNT] = {
    {200, 60, 200}, {70, 150, 235}, {225, 60, 30},  {110, 120, 140}, {50, 180, 70},  {170, 90, 40},
    {130, 60, 200}, {30, 160, 170}, {70, 50, 110},  {240, 190, 30},  {250, 170, 200}, {120, 120, 130},
};

// Tests a pixel's centre against a rounded square from 1 to 31 with corner radius 5, by clamping
// the centre into the inner square 6..26 and measuring the distance to that point. Pixel (2,2):
// centre 2.5, clamped to (6,6), d² = 24.5 ≤ 25, so inside; pixel (1,1): d² = 40.5, so outside.
bool insidePlate(int x, int y)
{
    const float lo = 1, hi = 31, corner = 5;
    float cx = std::fmax(lo + corner, std::fmin(hi - corner, x + 0.5f));
    float cy = std::fmax(lo + corner, std::fmin(hi - corner, y + 0.5f));
    float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
    return x + 0.5f > lo && y + 0.5f > lo && x + 0.5f < hi && y + 0.5f < hi && dx * dx + dy * dy <= corner * corner;
}

// A rounded plate, lighter at the top left, darker at the bottom right.
void paintPlate(Picture& t, Rgb plate)
{
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Pixels off the plate still get a dim plate colour, but the mask leaves them
            // transparent.
            if (!insidePlate(x, y)) {
                t.at(x, y) = scaleColour(plate, 0.45f);
                continue;
            }
            // Gentle top-to-bottom falloff: 1.1 at row 0 down to about 0.85 at row 31.
            float k = 1.1f - y * 0.008f;
            // A pixel whose neighbour two up and left is off the plate lies on the top or left rim
            // and is highlighted; else, one whose neighbour two down and right is off lies on the
            // bottom or right rim and is shaded. Where both hold, the highlight wins.
            if (!insidePlate(x - 2, y - 2))
                k = 1.3f;
            else if (!insidePlate(x + 2, y + 2))
                k = 0.7f;
            t.at(x, y) = scaleColour(plate, k);
        }
}

void bombShape(Picture& t, float x, float y, float r)
{
    fillCircle(t, x, y, r, BLACK);
    fillCircle(t, x - r * 0.35f, y - r * 0.35f, r * 0.25f, {120, 120, 140});
    // A small cap centred above the ball, its top two pixels above the circle.
    t.fillRect((int)(x - 2), (int)(y - r - 2), 5, 3, {120, 120, 130});
}

void chevron(Picture& t, float y, float dir)
{
    // An inverted V with its apex at y - 8 * dir: dir 1 points up, -1 points down.
    drawLine(t, 8, y, 16, y - 8 * dir, 4, WHITE);
    drawLine(t, 16, y - 8 * dir, 24, y, 4, WHITE);
}

void paintSymbol(Picture& t, int kind)
{
    // The kind is the same index used for PLATES.
    switch (kind) {
    case 0:  // random
        drawTextOutlined(t, 9, 5, "?", 3, WHITE, {80, 0, 80});
        break;
    case 1:  // one more bomb
        bombShape(t, 13, 19, 8);
        drawLine(t, 13, 10, 17, 6, 2, {220, 190, 130});
        fillCircle(t, 18, 5, 2, {255, 230, 60});
        drawLine(t, 21, 24, 29, 24, 3, WHITE);
        drawLine(t, 25, 20, 25, 28, 3, WHITE);
        break;
    case 2:  // longer flames
        fillPolygon(t, {{16, 3}, {22, 12}, {26, 20}, {23, 27}, {16, 30}, {9, 27}, {6, 20}, {10, 12}}, {255, 214, 50});
        fillPolygon(t, {{16, 13}, {20, 20}, {19, 26}, {13, 26}, {12, 20}}, {255, 250, 210});
        break;
    case 3:  // detonator
        t.fillRect(15, 8, 3, 11, {200, 200, 210});
        t.fillRect(8, 5, 17, 4, {40, 40, 50});
        t.fillRect(7, 18, 19, 10, {150, 40, 30});
        t.fillRect(7, 18, 19, 2, {200, 80, 60});
        t.fillRect(10, 22, 13, 2, {255, 220, 80});
        break;
    case 4:  // speed up
        chevron(t, 16, 1);
        chevron(t, 26, 1);
        break;
    case 5:  // speed down
        chevron(t, 6, -1);
        chevron(t, 16, -1);
        break;
    case 6:  // super bombs: flames all round
        for (int k = 0; k < 8; ++k) {
            // Eight rays 45 degrees apart, each 13 pixels long, drawn before the bomb so it covers
            // their inner ends.
            float a = k * 3.14159265f / 4;
            drawLine(t, 16, 17, 16 + 13 * std::cos(a), 17 + 13 * std::sin(a), 3, {255, 214, 50});
        }
        bombShape(t, 16, 17, 7);
        break;
    case 7:  // unlimited bombs
        infinitySign(t, 16, 16, 3.5f, 7.5f, WHITE);
        break;
    case 8:  // ghost
        fillCircle(t, 16, 13, 9, WHITE);
        t.fillRect(7, 13, 19, 12, WHITE);
        for (int x : {10, 16, 22})
            fillCircle(t, x + 0.5f, 25, 3.2f, WHITE);
        fillCircle(t, 12.5f, 13, 2.2f, BLACK);
        fillCircle(t, 20.5f, 13, 2.2f, BLACK);
        break;
    case 9:  // GOD: a shield
        fillPolygon(t, {{6, 5}, {26, 5}, {26, 16}, {16, 29}, {6, 16}}, WHITE);
        drawText(t, 11, 8, "G", 2, {190, 120, 0});
        break;
    case 10:  // extra life
        fillCircle(t, 11.5f, 13, 6, {230, 30, 50});
        fillCircle(t, 20.5f, 13, 6, {230, 30, 50});
        fillPolygon(t, {{5.6f, 15}, {26.4f, 15}, {16, 27}}, {230, 30, 50});
        fillCircle(t, 9.5f, 11, 1.6f, {255, 200, 210});
        break;
    case 11:  // normal speed: a gauge with its needle straight up
        // Only rows 8 to 22 are scanned, so the ring of radii 8 to 11 around (16, 22.5) shows only
        // as its upper half, the gauge's arc.
        for (int y = 8; y <= 22; ++y)
            for (int x = 4; x < 28; ++x) {
                float dx = x + 0.5f - 16, dy = y + 0.5f - 22.5f, d = std::sqrt(dx * dx + dy * dy);
                if (d >= 8 && d <= 11)
                    t.at(x, y) = WHITE;
            }
        drawLine(t, 16, 22, 16, 10, 2, {255, 230, 60});
        fillCircle(t, 16, 22.5f, 2.5f, WHITE);
        break;
    }
}

// Copies each icon into its lit place and, scaled to 0.72, into its darker place 64 pixels below;
// the mask is white only where the plate covers, so the dimmed border around a plate is
// transparent in both copies.
void paintIcons(Brush b)
{
    for (int kind = 0; kind < ICON_COUNT; ++kind) {
        Picture t = powerUpIcon(kind);
        PixelRect lit = iconRect(kind), dark = iconDarkRect(kind);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                b.pic.at(lit.x + x, lit.y + y) = t.at(x, y);
                b.pic.at(dark.x + x, dark.y + y) = scaleColour(t.at(x, y), 0.72f);
                Rgb alpha = insidePlate(x, y) ? WHITE : Rgb{0, 0, 0};
                b.mask.at(lit.x + x, lit.y + y) = alpha;
                b.mask.at(dark.x + x, dark.y + y) = alpha;
            }
    }
}

}  // namespace

// kind must lie in 0..ICON_COUNT - 1, since it indexes PLATES; the plate covers every pixel of the
// 32-pixel square before the symbol is drawn over it.
Picture powerUpIcon(int kind)
{
    Picture t(ICON_SIZE, ICON_SIZE);
    paintPlate(t, PLATES[kind]);
    paintSymbol(t, kind);
    return t;
}

// The same test that paintIcons uses for the mask, so other pictures can cut the icon out exactly
// as the sheet does.
bool powerUpIconCovers(int x, int y)
{
    return insidePlate(x, y);
}

void paintDigitsSheet(const std::string& root)
{
    // The sheet starts in the shadow colour and the mask black, so everything left unpainted is
    // transparent.
    Picture pic(DIGITS_SIZE, DIGITS_SIZE, SHADOW);
    Picture mask(DIGITS_SIZE, DIGITS_SIZE, {0, 0, 0});
    Brush brush{pic, mask};
    // Glyphs take rows 0 to 23 and icons start at row 32, so the two painters never overlap.
    paintGlyphs(brush);
    paintIcons(brush);
    writeBmp(root + "/textures/digits.bmp", pic);
    writeBmp(root + "/textures/digitsA.bmp", mask);
}
