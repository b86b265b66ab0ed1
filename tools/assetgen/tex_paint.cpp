// Fixed-seed noise and simple shape painting for the generated pictures.
#include "tex_paint.h"

#include <algorithm>
#include <cmath>

#include "model_mesh.h"

// Multiplies each coordinate and the seed by its own odd constant, letting uint32 arithmetic wrap,
// and mixes the bits with xor-shifts. It keeps the low 24 bits divided by 0xffffff, so the result
// spans 0 to 1 inclusive, and the same input always gives the same value.
float latticeNoise(int x, int y, int seed)
{
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + (uint32_t)seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / (float)0xffffff;
}

// Bilinear blend of the four lattice values around the point, with the cell size set by scale.
float smoothNoise(float x, float y, float scale, int seed, int period)
{
    float fx = x / scale, fy = y / scale;
    int ix = (int)std::floor(fx), iy = (int)std::floor(fy);
    float tx = fx - ix, ty = fy - iy;
    // Smoothstep weights (3t² - 2t³) give zero slope at lattice points, so no creases show along
    // cell edges.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](int px, int py) {
        // C++ % keeps the sign of a negative operand, so the period is added and the remainder
        // taken again: px = -1 with period 4 gives -1, then 3, then 3.
        if (period > 0) {
            px = ((px % period) + period) % period;
            py = ((py % period) + period) % period;
        }
        return latticeNoise(px, py, seed);
    };
    float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

// Clamps to 0..255 before rounding, so overbright products saturate instead of wrapping.
static uint8_t clampByte(float v) { return (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : std::lround(v))); }

Rgb mixColour(Rgb a, Rgb b, float t)
{
    return {clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t), clampByte(a.b + (b.b - a.b) * t)};
}

Rgb scaleColour(Rgb c, float k) { return {clampByte(c.r * k), clampByte(c.g * k), clampByte(c.b * k)}; }

Rgb grey(int level)
{
    uint8_t v = clampByte((float)level);
    return {v, v, v};
}

// An inner radius of -1 is below every distance, so the ring becomes a full disc.
void fillCircle(Picture& pic, float cx, float cy, float r, Rgb colour) { fillRing(pic, cx, cy, -1, r, colour); }

void fillRing(Picture& pic, float cx, float cy, float r0, float r1, Rgb colour)
{
    // Scans the bounding box plus a one-pixel margin and keeps the pixels whose centres lie
    // between the two radii.
    for (int y = (int)(cy - r1 - 1); y <= (int)(cy + r1 + 1); ++y)
        for (int x = (int)(cx - r1 - 1); x <= (int)(cx + r1 + 1); ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy, d = std::sqrt(dx * dx + dy * dy);
            if (d <= r1 && d >= r0)
                pic.set(x, y, colour);
        }
}

// Even-odd scanline fill, sampled at pixel centres.
void fillPolygon(Picture& pic, const std::vector<Point2>& points, Rgb colour)
{
    // Every row of the picture is scanned, whatever the polygon's extent.
    for (int y = 0; y < pic.height; ++y) {
        float sy = y + 0.5f;
        std::vector<float> crossings;
        for (size_t i = 0; i < points.size(); ++i) {
            Point2 a = points[i], b = points[(i + 1) % points.size()];
            // The half-open test counts a vertex lying exactly on the scanline once and skips
            // horizontal edges, so the division never sees b.y == a.y.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                crossings.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(crossings.begin(), crossings.end());
        // Fills the pixels whose centres lie from one crossing up to before the next: crossings
        // 2.3 and 5.6 give ceil(1.8) = 2, so pixels 2 to 5.
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int x = (int)std::ceil(crossings[i] - 0.5f); x + 0.5f < crossings[i + 1]; ++x)
                pic.set(x, y, colour);
    }
}

void drawLine(Picture& pic, float x0, float y0, float x1, float y1, float width, Rgb colour)
{
    float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) {
        fillCircle(pic, x0, y0, width / 2, colour);
        return;
    }
    // Offsets the segment by half the width along its normal, making a quad; discs at both ends
    // round off the caps.
    float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    fillPolygon(pic, {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, colour);
    fillCircle(pic, x0, y0, width / 2, colour);
    fillCircle(pic, x1, y1, width / 2, colour);
}

void addGrain(Picture& pic, int x0, int y0, int w, int h, float amount, int seed)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (x >= 0 && y >= 0 && x < pic.width && y < pic.height)
                pic.at(x, y) = scaleColour(pic.at(x, y), 1 + (latticeNoise(x, y, seed) * 2 - 1) * amount);
}

void darkenBorder(Picture& pic, int x0, int y0, int w, int h, int width, float k)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            bool rim = x < x0 + width || y < y0 + width || x >= x0 + w - width || y >= y0 + h - width;
            if (rim && x >= 0 && y >= 0 && x < pic.width && y < pic.height)
                pic.at(x, y) = scaleColour(pic.at(x, y), k);
        }
}

void paintSwatches(Picture& pic, const std::vector<Rgb>& palette, int seed)
{
    // The number of materials per row follows from the picture's width: a 256-wide sheet with
    // eight 16-pixel tiles each holds two.
    int perRow = pic.width / (SWATCH_SIZE * SHADE_LEVELS);
    for (size_t m = 0; m < palette.size(); ++m) {
        int ox = (int)(m % perRow) * SWATCH_SIZE * SHADE_LEVELS, oy = (int)(m / perRow) * SWATCH_SIZE;
        for (int level = 0; level < SHADE_LEVELS; ++level) {
            // Brightness rises from 0.45 at level 0 to 1.0 at the last level.
            float light = 0.45f + 0.55f * level / (SHADE_LEVELS - 1);
            for (int y = 0; y < SWATCH_SIZE; ++y)
                for (int x = 0; x < SWATCH_SIZE; ++x) {
                    int px = ox + level * SWATCH_SIZE + x, py = oy + y;
                    // The blotch seed changes with each material, so neighbouring swatches differ;
                    // the grain uses the absolute pixel position.
                    float blotch = smoothNoise((float)x, (float)y, 4, seed + (int)m) - 0.5f;
                    float grain = latticeNoise(px, py, seed) - 0.5f;
                    pic.set(px, py, scaleColour(palette[m], light * (1 + blotch * 0.12f + grain * 0.08f)));
                }
        }
    }
}
