// Drawing helpers shared by the panel and overlay pictures.
#include "screen_draw.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

bool rectsOverlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool rectInside(const Rect& inner, const Rect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

float grain(int x, int y, int seed)
{
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + (uint32_t)seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / (float)0xffffff;
}

static uint8_t clampByte(float v) { return (uint8_t)(v < 0.0f ? 0 : (v > 255.0f ? 255 : v + 0.5f)); }

Rgb mixRgb(Rgb a, Rgb b, float t)
{
    return {clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t), clampByte(a.b + (b.b - a.b) * t)};
}

Rgb shadeRgb(Rgb c, float factor) { return {clampByte(c.r * factor), clampByte(c.g * factor), clampByte(c.b * factor)}; }

void fillGradient(Picture& p, const Rect& r, Rgb top, Rgb bottom, float grainAmount, int seed)
{
    for (int y = r.y; y < r.y + r.h; ++y) {
        Rgb row = mixRgb(top, bottom, r.h > 1 ? (float)(y - r.y) / (r.h - 1) : 0.0f);
        for (int x = r.x; x < r.x + r.w; ++x)
            p.set(x, y, shadeRgb(row, 1.0f + grainAmount * (grain(x, y, seed) - 0.5f)));
    }
}

bool insideRoundRect(const Rect& r, int radius, int x, int y)
{
    if (x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h)
        return false;
    int dx = x < r.x + radius ? r.x + radius - x : (x >= r.x + r.w - radius ? x - (r.x + r.w - 1 - radius) : 0);
    int dy = y < r.y + radius ? r.y + radius - y : (y >= r.y + r.h - radius ? y - (r.y + r.h - 1 - radius) : 0);
    return dx * dx + dy * dy <= radius * radius;
}

void fillRoundRect(Picture& p, const Rect& r, int radius, Rgb c)
{
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (insideRoundRect(r, radius, x, y))
                p.set(x, y, c);
}

void drawBevel(Picture& p, const Rect& r, int width, Rgb light, Rgb dark, bool sunken)
{
    Rgb topLeft = sunken ? dark : light;
    Rgb bottomRight = sunken ? light : dark;
    for (int i = 0; i < width; ++i) {
        p.fillRect(r.x + i, r.y + i, r.w - 2 * i, 1, topLeft);
        p.fillRect(r.x + i, r.y + i, 1, r.h - 2 * i, topLeft);
        p.fillRect(r.x + i, r.y + r.h - 1 - i, r.w - 2 * i, 1, bottomRight);
        p.fillRect(r.x + r.w - 1 - i, r.y + i, 1, r.h - 2 * i, bottomRight);
    }
}

void drawOutline(Picture& p, const Rect& r, Rgb c) { drawBevel(p, r, 1, c, c, false); }

void drawWell(Picture& p, const Rect& r, Rgb rim)
{
    fillGradient(p, r, {10, 12, 20}, {24, 28, 40}, 0.0f, 0);
    drawBevel(p, r, 1, shadeRgb(rim, 1.3f), {0, 0, 0}, true);
}

void saveTexture(const std::string& root, const std::string& name, const Picture& p)
{
    std::string path = root + "/textures/" + name;
    if (!writeBmp(path, p)) {
        printf("cannot write %s\n", path.c_str());
        exit(1);
    }
}
