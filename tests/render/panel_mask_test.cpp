// The panel's boxes against a pixel-by-pixel reading of its mask: every pixel the panel can change lies in
// exactly one box, every pixel that can show the scene lies in the scene's box, and opaque or clear areas
// are left out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "assets/image.h"
#include "render/panel_mask.h"

namespace {

using AlphaAt = std::function<int(int x, int y)>;

struct MaskCase {
    const char* name;
    int width, height;
    AlphaAt alpha;
    bool compact;  // opaque and clear in large areas, as a panel is: the boxes must follow it closely
};

// The picture's alpha, read as the texture repeats.
struct Picture {
    int width, height;
    std::vector<unsigned char> alpha;
    int at(int x, int y) const
    {
        x = ((x % width) + width) % width;
        y = ((y % height) + height) % height;
        return alpha[(size_t)y * width + x];
    }
};

Picture measure(const MaskCase& c)
{
    Image image;
    allocateRgba(image, c.width, c.height);
    Picture picture{c.width, c.height, std::vector<unsigned char>((size_t)c.width * c.height)};
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            unsigned char a = (unsigned char)c.alpha(x, y);
            picture.alpha[(size_t)y * c.width + x] = a;
            unsigned char* p = image.data + ((size_t)y * c.width + x) * 4;
            p[0] = p[1] = p[2] = 90;
            p[3] = a;
        }
    measurePanel(image.width, image.height, image.data);
    releaseImage(image);
    return picture;
}

// Where the centre of a pixel samples the quad along one axis: u as the linear filter reads it, and
// whether the centre lies on the quad at all.
double sampleAt(int pixel, int size, int texels, bool* onQuad)
{
    double ndc = (pixel + 0.5) * 2.0 / size - 1.0;
    double s = (ndc * (double)PANEL_DISTANCE / (double)PANEL_SCALE + 1.0) * 0.5;
    *onQuad = s >= 0.0 && s <= 1.0;
    return s * texels - 0.5;
}

bool inside(const PixelBox& b, int x, int y)
{
    return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
}

// Frame: opaque border, a half-transparent ring inside it, a clear middle with an opaque label island.
int frameAlpha(int x, int y)
{
    int edge = std::min(std::min(x, y), std::min(511 - x, 511 - y));
    if (edge < 40)
        return 255;
    if (edge < 44)
        return 128;
    if (x >= 200 && x < 240 && y >= 300 && y < 310)
        return 255;
    return 0;
}

const MaskCase masks[] = {
    {"frame", 512, 512, frameAlpha, true},
    {"lastColumnOnly", 512, 512, [](int x, int) { return x == 511 ? 255 : 0; }, true},
    {"opaque", 256, 256, [](int, int) { return 255; }, true},
    {"clear", 256, 256, [](int, int) { return 0; }, true},
    {"scatteredSmallWide", 64, 32, [](int x, int y) { return (x + y) % 7 == 0 ? 200 : (x < 8 ? 255 : 0); }, false},
};

const Viewport views[] = {{0, 0, 600}, {100, 0, 333}, {0, 37, 97}, {5, 5, 1}, {0, 0, 1201}};

}  // namespace

TEST(PanelBoxes, CoverEveryPixelThePanelOrTheSceneCanReachAndNoPixelTwice)
{
    for (const MaskCase& mask : masks) {
        Picture picture = measure(mask);
        for (const Viewport& view : views) {
            std::string where = std::string(mask.name) + " in a " + std::to_string(view.size) + " viewport at " +
                                std::to_string(view.x) + "," + std::to_string(view.y);
            const PanelBoxes& boxes = panelBoxes(view);
            ASSERT_TRUE(boxes.clipped) << where;
            // How many boxes cover each pixel of the view.
            std::vector<int> cover((size_t)view.size * view.size, 0);
            long panelPixels = 0, mustDraw = 0, mustShow = 0, missedDraw = 0, twice = 0, missedScene = 0;
            for (const PixelBox& box : boxes.panel)
                for (int y = box.y; y < box.y + box.height; ++y)
                    for (int x = box.x; x < box.x + box.width; ++x) {
                        bool inView = x >= view.x && x < view.x + view.size && y >= view.y && y < view.y + view.size;
                        ASSERT_TRUE(inView) << where << ": a box leaves the view at " << x << "," << y;
                        ++cover[(size_t)(y - view.y) * view.size + (x - view.x)];
                        ++panelPixels;
                    }
            for (int py = 0; py < view.size; ++py) {
                bool onY;
                double v = sampleAt(py, view.size, picture.height, &onY);
                for (int px = 0; px < view.size; ++px) {
                    bool onX;
                    double u = sampleAt(px, view.size, picture.width, &onX);
                    int tx = (int)std::floor(u), ty = (int)std::floor(v);
                    int low = 255, high = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            int a = picture.at(tx + dx, ty + dy);
                            low = std::min(low, a);
                            high = std::max(high, a);
                        }
                    bool on = onX && onY;
                    int wx = view.x + px, wy = view.y + py;
                    int covering = cover[(size_t)py * view.size + px];
                    twice += covering > 1 ? 1 : 0;
                    if (on && high > 0) {
                        ++mustDraw;
                        missedDraw += covering == 0 ? 1 : 0;
                    }
                    if (!on || low < 255) {
                        ++mustShow;
                        missedScene += inside(boxes.scene, wx, wy) ? 0 : 1;
                    }
                }
            }
            EXPECT_EQ(missedDraw, 0) << where;
            EXPECT_EQ(twice, 0) << where;
            EXPECT_EQ(missedScene, 0) << where;
            // The boxes follow the mask with a few pixels to spare, not the whole view.
            long area = (long)view.size * view.size;
            if (mask.compact && view.size >= 300) {
                EXPECT_LE(panelPixels, mustDraw + area / 10) << where;
                long sceneArea = (long)boxes.scene.width * boxes.scene.height;
                EXPECT_LE(sceneArea, mustShow + area / 5) << where;
            }
        }
    }
    measurePanel(0, 0, nullptr);
}

TEST(PanelBoxes, WithoutAMaskNothingIsClipped)
{
    measurePanel(0, 0, nullptr);
    EXPECT_FALSE(panelBoxes(Viewport{0, 0, 600}).clipped);
}
