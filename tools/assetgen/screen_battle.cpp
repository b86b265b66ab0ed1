// battle_words.bmp and its mask battle_wordsA.bmp: every word and mark of battle's screens, one entry each.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "font.h"
#include "render/battle_words.h"
#include "screen_layout.h"
#include "screen_parts.h"

namespace {

Rgb inkColour(int ink)
{
    switch (ink) {
    case 1: return {110, 200, 255};
    case 2: return {255, 150, 90};
    case 3: return {120, 235, 130};
    case 4: return {255, 130, 210};
    case INK_HINT: return {190, 200, 220};
    case INK_RED: return {255, 90, 70};
    case INK_GOLD: return {255, 214, 80};
    case INK_EASY: return {120, 230, 110};
    case INK_NORMAL: return {255, 214, 80};
    case INK_HARD: return {255, 110, 80};
    default: return {245, 245, 250};
    }
}

void plot(Picture& p, Picture& mask, int x, int y, Rgb c)
{
    p.set(x, y, c);
    mask.set(x, y, {255, 255, 255});
}

// An arrow pointing left or right, filling a square with a dark rim.
void arrow(Picture& p, Picture& mask, const WordBox& b, bool right, Rgb c)
{
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            int along = right ? x : b.width - 1 - x;
            int half = (b.width - along) / 2;
            int distance = y - b.height / 2;
            if (distance >= -half && distance <= half)
                plot(p, mask, b.x + x, b.y + y, (distance == -half || distance == half || along == 0) ? shadeRgb(c, 0.35f) : c);
        }
}

// A cup: a bowl on a stem and a foot, gold when won, a dim outline while still to win.
void cup(Picture& p, Picture& mask, const WordBox& b, bool won, Rgb c)
{
    const int w = b.width, h = b.height;
    auto inside = [&](int x, int y) {
        double cx = (w - 1) / 2.0;
        if (y >= 2 && y <= h / 2) {  // the bowl narrows towards its bottom
            double half = (w * 0.42) * (1.0 - 0.5 * (y - 2) / (h / 2.0 - 2));
            if (std::abs(x - cx) <= half)
                return true;
            // handles
            if (y >= 3 && y <= h / 3 + 2 && std::abs(std::abs(x - cx) - w * 0.45) <= 1.2)
                return true;
        }
        if (y > h / 2 && y < h - 4 && std::abs(x - cx) <= 1.5)
            return true;
        return y >= h - 4 && y <= h - 2 && std::abs(x - cx) <= w * 0.3;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y))
                continue;
            bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (won)
                plot(p, mask, b.x + x, b.y + y, edge ? shadeRgb(c, 0.45f) : shadeRgb(c, 1.0f - 0.3f * y / h));
            else if (edge)
                plot(p, mask, b.x + x, b.y + y, c);
        }
}

}  // namespace

void generateBattleWords(const std::string& root)
{
    Picture p(WORD_SHEET_WIDTH, WORD_SHEET_HEIGHT), mask(WORD_SHEET_WIDTH, WORD_SHEET_HEIGHT);
    for (int word = 0; word < WORD_COUNT; ++word) {
        const WordSpec& s = wordSpec(word);
        WordBox b = wordBox(word);
        if (b.y + b.height + WORD_GAP > WORD_SHEET_HEIGHT) {
            printf("battle words: entry %d does not fit the sheet\n", word);
            exit(1);
        }
        Rgb c = inkColour(s.ink);
        if (!s.text) {
            if (word == WORD_LEFT || word == WORD_RIGHT)
                arrow(p, mask, b, word == WORD_RIGHT, c);
            else
                cup(p, mask, b, word == WORD_CUP, c);
            continue;
        }
        // The outline shows the words over any scene; the mask covers the letters and their outline.
        Picture shape(WORD_SHEET_WIDTH, WORD_SHEET_HEIGHT);
        drawTextOutlined(shape, b.x + 1, b.y + 1, s.text, s.scale, c, shadeRgb(c, 0.2f), 1);
        Picture coverage(WORD_SHEET_WIDTH, WORD_SHEET_HEIGHT);
        drawTextOutlined(coverage, b.x + 1, b.y + 1, s.text, s.scale, {255, 255, 255}, {255, 255, 255}, 1);
        for (int y = b.y; y < b.y + b.height; ++y)
            for (int x = b.x; x < b.x + b.width; ++x)
                if (coverage.at(x, y).r)
                    plot(p, mask, x, y, shape.at(x, y));
    }
    saveTexture(root, "battle_words.bmp", p);
    saveTexture(root, "battle_wordsA.bmp", mask);
}
