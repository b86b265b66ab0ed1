// The desktop icon: the game's bomb on a clear background, as PNG files of the hicolor theme's sizes.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "assetgen.h"
#include "png.h"

namespace {

struct Rgba {
    float r, g, b, a;  // premultiplied, 0..1
};

Rgba solid(float r, float g, float b)
{
    return {r / 255, g / 255, b / 255, 1};
}

// Paints `top` over `under`.
Rgba over(Rgba top, Rgba under)
{
    float k = 1 - top.a;
    return {top.r + under.r * k, top.g + under.g * k, top.b + under.b * k, top.a + under.a * k};
}

float length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

// Distance from p to the segment a-b.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    float dx = bx - ax, dy = by - ay;
    float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return length(px - ax - t * dx, py - ay - t * dy);
}

// The same colours as the bomb on the board: dark blue shell, metal cap, tan fuse, yellow spark.
const float bodyX = 0.43f, bodyY = 0.59f, bodyR = 0.33f;
const float capX = 0.64f, capY = 0.37f;  // the cap sits on the shell towards the top right
const float sparkX = 0.83f, sparkY = 0.16f;
const float fuse[][2] = {{0.67f, 0.33f}, {0.70f, 0.22f}, {0.76f, 0.16f}, {sparkX, sparkY}};

// The icon's colour at point (x, y) of the unit square; `edge` is the outline width in the same units.
Rgba iconAt(float x, float y, float edge)
{
    const Rgba outline = solid(22, 24, 40);
    Rgba c = {0, 0, 0, 0};

    float fuseDistance = 10;
    for (int i = 0; i < 3; ++i)
        fuseDistance = std::fmin(fuseDistance, segmentDistance(x, y, fuse[i][0], fuse[i][1], fuse[i + 1][0],
                                                                fuse[i + 1][1]));
    if (fuseDistance < 0.025f + edge)
        c = over(fuseDistance < 0.025f ? solid(210, 186, 130) : outline, c);

    // The cap: a short cylinder seen from the side, turned 45 degrees to point away from the centre.
    float u = ((x - capX) - (y - capY)) * 0.7071f, v = ((x - capX) + (y - capY)) * 0.7071f;
    float capHalfWidth = 0.085f, capHalfHeight = 0.07f;
    if (std::fabs(u) < capHalfWidth + edge && std::fabs(v) < capHalfHeight + edge) {
        bool inside = std::fabs(u) < capHalfWidth && std::fabs(v) < capHalfHeight;
        float shade = 0.8f + 0.4f * (1 - (u + capHalfWidth) / (2 * capHalfWidth));
        c = over(inside ? solid(130 * shade, 134 * shade, 150 * shade) : outline, c);
    }

    // The shell: a sphere lit from the top left, with a soft highlight.
    float nx = (x - bodyX) / bodyR, ny = (y - bodyY) / bodyR, r = length(nx, ny);
    if (r < 1 + edge / bodyR) {
        if (r < 1) {
            float nz = std::sqrt(1 - r * r);
            float light = std::fmax(0.0f, -0.45f * nx - 0.55f * ny + 0.70f * nz);
            float k = 0.35f + 0.85f * light;
            float glint = std::pow(std::fmax(0.0f, 1 - length(nx + 0.38f, ny + 0.42f) / 0.32f), 1.5f);
            c = over(solid(std::fmin(255.0f, 64 * k + 190 * glint), std::fmin(255.0f, 72 * k + 185 * glint),
                           std::fmin(255.0f, 150 * k + 105 * glint)),
                     c);
        } else {
            c = over(outline, c);
        }
    }

    // The spark: an eight-pointed star, hot yellow inside and orange at its tips.
    float sx = x - sparkX, sy = y - sparkY, sr = length(sx, sy);
    float angle = std::atan2(sy, sx);
    float reach = 0.045f + 0.085f * std::pow(std::fabs(std::cos(4 * angle)), 3.0f);
    if (sr < reach) {
        float t = sr / reach;
        c = over(t < 0.55f ? solid(255, 236, 90) : solid(255, 140, 30), c);
    }
    return c;
}

// One icon of size x size pixels, each pixel the average of 8 x 8 samples for smooth edges.
std::vector<unsigned char> paintIcon(int size)
{
    const int samples = 8;
    // Small icons get an outline of at least one pixel so the shape holds against any panel colour.
    float edge = std::fmax(0.02f, 1.0f / size);
    std::vector<unsigned char> rows((size_t)size * size * 4);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            Rgba sum = {0, 0, 0, 0};
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    Rgba c = iconAt((px + (sx + 0.5f) / samples) / size, (py + (sy + 0.5f) / samples) / size, edge);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
                }
            float n = samples * samples;
            float a = sum.a / n;
            unsigned char* out = &rows[((size_t)py * size + px) * 4];
            // The file holds straight alpha.
            out[0] = (unsigned char)std::lround(a > 0 ? 255 * sum.r / sum.a : 0);
            out[1] = (unsigned char)std::lround(a > 0 ? 255 * sum.g / sum.a : 0);
            out[2] = (unsigned char)std::lround(a > 0 ? 255 * sum.b / sum.a : 0);
            out[3] = (unsigned char)std::lround(255 * a);
        }
    return rows;
}

}  // namespace

bool generateIcons(const std::string& root, const std::string& name)
{
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        std::string folder = root + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::filesystem::create_directories(folder);
        std::vector<unsigned char> rows = paintIcon(size);
        if (!writePng(folder + "/" + name + ".png", size, size, rows.data(), 4)) {
            fprintf(stderr, "kabumi_assetgen: cannot write %s/%s.png\n", folder.c_str(), name.c_str());
            return false;
        }
    }
    return true;
}
