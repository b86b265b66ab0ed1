// varius.bmp and its mask variusA.bmp: wall stones, bomb and exit colours, flames, sky and hills.
#include <cmath>

#include "tex_layout.h"
#include "tex_paint.h"

const std::vector<Rgb>& variusPalette()
{
    static const std::vector<Rgb> palette = {
        {64, 72, 150},    // bomb shell: dark blue
        {130, 134, 150},  // bomb cap
        {210, 186, 130},  // fuse cord
        {255, 236, 90},   // spark
        {255, 140, 30},   // spark tips
        {140, 146, 162},  // exit ring stone
        {90, 255, 200},   // exit glow
        {255, 255, 255},  // exit arrow
        {180, 184, 194},  // wall cap stone
    };
    return palette;
}

static float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Grey-blue ashlar in four courses of uneven stones; `light` bakes in the sun on that side.
static void paintWallSide(Picture& pic, PixelRect r, float light)
{
    Rgb stone = {150, 154, 168}, mortar = {78, 80, 90};
    const int course = 32;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            int row = y / course, shift = (row % 2) * 21;
            int xs = (x + shift) % r.w;
            int stoneIndex = xs / 43;
            int inX = xs % 43, inY = y % course;
            bool joint = inY >= course - 3 || inX >= 40 || (stoneIndex == 2 && xs >= 126);
            float tint = (latticeNoise(stoneIndex, row, 51) - 0.5f) * 0.22f;
            float n = smoothNoise((float)x, (float)y, 7, 52, r.w / 7) - 0.5f;
            float grain = latticeNoise(x, y, 53) - 0.5f;
            Rgb c = joint ? mortar : scaleColour(stone, 1 + tint + n * 0.18f + grain * 0.1f);
            // A lit upper edge and a shaded lower edge give every stone some depth.
            if (!joint && inY < 2)
                c = scaleColour(c, 1.18f);
            if (!joint && inY >= course - 5)
                c = scaleColour(c, 0.82f);
            pic.at(r.x + x, r.y + y) = scaleColour(c, light);
        }
}

// The wall's cap: four light slabs with bevelled edges.
static void paintWallTop(Picture& pic, PixelRect r)
{
    Rgb cap = variusPalette()[VM_STONE_CAP];
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            int sx = x % 64, sy = y % 64;
            float k = 1 + (smoothNoise((float)x, (float)y, 9, 61, r.w / 9) - 0.5f) * 0.16f +
                      (latticeNoise(x, y, 62) - 0.5f) * 0.08f;
            if (sx < 3 || sy < 3)
                k *= 1.12f;
            if (sx >= 61 || sy >= 61)
                k *= 0.7f;
            k += (latticeNoise(x / 64, y / 64, 63) - 0.5f) * 0.1f;
            pic.at(r.x + x, r.y + y) = scaleColour(cap, k);
        }
}

// A swirling green-blue portal in a stone rim.
static void paintPortal(Picture& pic, PixelRect r)
{
    float c = r.w / 2.0f;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            float dx = (x + 0.5f - c) / c, dy = (y + 0.5f - c) / c, d = std::sqrt(dx * dx + dy * dy);
            float a = std::atan2(dy, dx);
            float swirl = 0.5f + 0.5f * std::sin(a * 3 + std::log(d + 0.05f) * 6);
            Rgb deep = {10, 90, 110}, bright = {120, 255, 220}, core = {240, 255, 250};
            Rgb col = mixColour(deep, bright, clamp01(swirl * (1.1f - d)));
            col = mixColour(col, core, clamp01(1 - d * 3));
            if (d > 0.94f)
                col = scaleColour(variusPalette()[VM_EXIT_STONE], 0.8f);
            pic.at(r.x + x, r.y + y) = col;
        }
}

static Rgb fireColour(float t)
{
    if (t > 0.7f)
        return mixColour({255, 214, 60}, {255, 252, 214}, clamp01((t - 0.7f) / 0.3f));
    if (t > 0.35f)
        return mixColour({255, 120, 20}, {255, 214, 60}, (t - 0.35f) / 0.35f);
    return mixColour({236, 70, 12}, {255, 120, 20}, clamp01(t / 0.35f));
}

// Only the body of a flame is opaque; its faint fringe stays clear so no dark speckles show.
static Rgb fireAlpha(float t)
{
    float a = clamp01((t - 0.08f) / 0.22f);
    return grey((int)(255 * a * a * (3 - 2 * a)));
}

// Flame heat 0..1 seen from the side: a round foot and flickering tongues that thin out upwards.
static float flameHeat(float u, float h, int x, int y)
{
    float width = 0.9f * std::pow(clamp01(1 - h), 0.6f);
    if (h < 0.3f)
        width *= std::sqrt(clamp01(h / 0.3f)) * 0.35f + 0.65f;
    float wobble = smoothNoise((float)x, (float)y * 0.4f, 10, 71) - 0.5f;
    float f = 1 - std::fabs(u + wobble * 0.25f * h) / (width + 1e-3f);
    f -= (smoothNoise((float)x, (float)y * 0.5f, 7, 72) * 0.6f) * h;
    if (h < 0.05f)
        f *= h / 0.05f;
    return clamp01(f * 1.3f);
}

static void paintFireSide(Picture& pic, Picture& mask, PixelRect r)
{
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            float u = (x + 0.5f) / r.w * 2 - 1, h = 1 - (y + 0.5f) / r.h;
            float t = flameHeat(u, h, x, y);
            pic.at(r.x + x, r.y + y) = fireColour(t);
            mask.at(r.x + x, r.y + y) = fireAlpha(t);
        }
}

// A fireball seen from above: a hot core with ragged tongues all round.
static void paintFireTop(Picture& pic, Picture& mask, PixelRect r)
{
    float c = r.w / 2.0f;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            float dx = (x + 0.5f - c) / c, dy = (y + 0.5f - c) / c, d = std::sqrt(dx * dx + dy * dy);
            float a = std::atan2(dy, dx) + 3.14159265f;
            float reach = 0.68f + 0.22f * smoothNoise(a / 6.2831853f * 38, 0, 1, 73, 38);
            float t = clamp01((1 - d / reach) * 1.6f);
            t = clamp01(t - (smoothNoise((float)x, (float)y, 6, 74) - 0.5f) * 0.2f);
            pic.at(r.x + x, r.y + y) = fireColour(t);
            mask.at(r.x + x, r.y + y) = fireAlpha(t);
        }
}

// The sky from the horizon (bottom row) to the zenith (top row), with soft clouds that tile round.
static void paintSky(Picture& pic, PixelRect r)
{
    Rgb horizon = {214, 232, 250}, zenith = {48, 108, 206}, cloud = {255, 255, 255};
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            float up = 1 - (y + 0.5f) / r.h;
            Rgb c = mixColour(horizon, zenith, std::pow(up, 0.7f));
            float n = smoothNoise((float)x, (float)y * 2, 32, 81, r.w / 32) * 0.65f +
                      smoothNoise((float)x, (float)y * 2, 11, 82, 0) * 0.35f;
            float band = clamp01(1 - std::fabs(up - 0.3f) * 4);
            float amount = clamp01((n - 0.5f) * 4) * band;
            pic.at(r.x + x, r.y + y) = mixColour(c, cloud, amount * 0.85f);
        }
}

// Two ranges of distant hills that tile round the horizon; above them the mask is clear.
static void paintHills(Picture& pic, Picture& mask, PixelRect r)
{
    const float tau = 6.2831853f;
    for (int x = 0; x < r.w; ++x) {
        float s = (float)x / r.w;
        float far = 0.62f + 0.12f * std::sin(s * tau * 2 + 0.5f) + 0.06f * std::sin(s * tau * 5 + 1.3f) +
                    0.03f * std::sin(s * tau * 13);
        float near = 0.36f + 0.1f * std::sin(s * tau * 3 + 2.0f) + 0.05f * std::sin(s * tau * 7 + 0.2f) +
                     0.02f * std::sin(s * tau * 19 + 1);
        for (int y = 0; y < r.h; ++y) {
            float up = 1 - (y + 0.5f) / r.h;
            float grain = (latticeNoise(x, y, 91) - 0.5f) * 0.06f;
            Rgb farColour = mixColour({120, 150, 180}, {170, 196, 222}, up);
            Rgb nearColour = scaleColour({78, 128, 92}, 0.85f + up * 0.5f + grain);
            Rgb c = up < near ? nearColour : farColour;
            float edge = up < near ? 1 : clamp01((far - up) * r.h * 0.7f);
            pic.at(r.x + x, r.y + y) = c;
            mask.at(r.x + x, r.y + y) = grey((int)(255 * edge));
        }
    }
}

void paintVariusSheet(const std::string& root)
{
    Picture pic(VARIUS_SIZE, VARIUS_SIZE, {128, 128, 128});
    Picture mask(VARIUS_SIZE, VARIUS_SIZE, {255, 255, 255});
    paintSwatches(pic, variusPalette(), 301);
    paintWallSide(pic, WALL_SIDE_LIT, 0.88f);
    paintWallSide(pic, WALL_SIDE_DARK, 0.62f);
    paintWallTop(pic, WALL_TOP);
    paintPortal(pic, EXIT_PORTAL);
    paintFireSide(pic, mask, FIRE_SIDE);
    paintFireTop(pic, mask, FIRE_TOP);
    paintSky(pic, SKY_BAND);
    paintHills(pic, mask, HILLS_BAND);
    writeBmp(root + "/textures/varius.bmp", pic);
    writeBmp(root + "/textures/variusA.bmp", mask);
}
