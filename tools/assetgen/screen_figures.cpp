// The enemy and the exit as small flat figures for the help screen, in the colours of their models and textures.
#include <cmath>

#include "screen_parts.h"
#include "tex_layout.h"
#include "tex_paint.h"

void drawEnemyFigure(Picture& p, int left, int top, int size)
{
    const std::vector<Rgb>& colour = playerPalette();
    const Rgb body = colour[PM_EN_BODY], belly = colour[PM_EN_BELLY], horn = colour[PM_EN_HORN];
    const Rgb dark = colour[PM_EN_DARK], eye = colour[PM_EYE], pupil = colour[PM_PUPIL], mouth = colour[PM_MOUTH];
    float s = (float)size;
    auto x = [&](float u) { return left + u * s; };
    auto y = [&](float v) { return top + v * s; };
    // Horns and the crown behind the head, the feet and stubby arms beside the round body.
    drawLine(p, x(0.36f), y(0.3f), x(0.16f), y(0.06f), 0.09f * s, horn);
    drawLine(p, x(0.64f), y(0.3f), x(0.84f), y(0.06f), 0.09f * s, horn);
    fillPolygon(p, {{x(0.3f), y(0.3f)}, {x(0.36f), y(0.14f)}, {x(0.5f), y(0.24f)}, {x(0.64f), y(0.14f)},
                    {x(0.7f), y(0.3f)}},
                dark);
    fillCircle(p, x(0.34f), y(0.92f), 0.1f * s, dark);
    fillCircle(p, x(0.66f), y(0.92f), 0.1f * s, dark);
    fillCircle(p, x(0.14f), y(0.64f), 0.1f * s, body);
    fillCircle(p, x(0.86f), y(0.64f), 0.1f * s, body);
    fillCircle(p, x(0.5f), y(0.6f), 0.34f * s, body);
    fillCircle(p, x(0.5f), y(0.7f), 0.2f * s, belly);
    // Big eyes under eyebrows slanting down to the middle: it looks cross.
    for (float side : {-1.0f, 1.0f}) {
        fillCircle(p, x(0.5f + side * 0.13f), y(0.5f), 0.1f * s, eye);
        fillCircle(p, x(0.5f + side * 0.11f), y(0.52f), 0.05f * s, pupil);
        drawLine(p, x(0.5f + side * 0.24f), y(0.34f), x(0.5f + side * 0.05f), y(0.41f), 0.06f * s, dark);
    }
    fillPolygon(p, {{x(0.38f), y(0.68f)}, {x(0.62f), y(0.68f)}, {x(0.62f), y(0.76f)}, {x(0.38f), y(0.76f)}}, mouth);
    for (float u : {0.41f, 0.55f})
        fillPolygon(p, {{x(u), y(0.68f)}, {x(u + 0.05f), y(0.68f)}, {x(u + 0.025f), y(0.72f)}}, horn);
}

void drawExitFigure(Picture& p, int left, int top, int size)
{
    const Rgb stone = variusPalette()[VM_EXIT_STONE];
    // The exit seen from above: its swirling portal in a stone rim, as its texture paints it.
    float c = size / 2.0f;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float dx = (px + 0.5f - c) / c, dy = (py + 0.5f - c) / c, d = std::sqrt(dx * dx + dy * dy);
            if (d > 1.0f)
                continue;
            float swirl = 0.5f + 0.5f * std::sin(std::atan2(dy, dx) * 3 + std::log(d + 0.05f) * 6);
            Rgb col = mixColour({10, 90, 110}, {120, 255, 220}, std::fmin(1.0f, std::fmax(0.0f, swirl * (1.1f - d))));
            col = mixColour(col, {240, 255, 250}, std::fmin(1.0f, std::fmax(0.0f, 1 - d * 3)));
            if (d > 0.78f)
                col = scaleColour(stone, d > 0.9f ? 0.7f : 1.0f);
            p.set(left + px, top + py, col);
        }
}
