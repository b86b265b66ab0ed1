// Flat heads-up digits and power icons, and the spinning power-up cubes, all from digits.bmp.
#include <cstdio>

#include "tex_layout.h"

namespace {

Mesh newMesh() { return Mesh(DIGITS_SIZE, DIGITS_SIZE); }

// Corners bottom-left, bottom-right, top-right, top-left of a picture rectangle, half a pixel in.
std::vector<Vec2> cornerUvs(const Mesh& m, PixelRect r)
{
    float x0 = r.x + 0.5f, x1 = r.x + r.w - 0.5f, y0 = r.y + 0.5f, y1 = r.y + r.h - 0.5f;
    return {sheetUv(m, x0, y1), sheetUv(m, x1, y1), sheetUv(m, x1, y0), sheetUv(m, x0, y0)};
}

// A picture on a quad in the z = 0 plane facing +z, centred on the origin.
Mesh flatQuad(PixelRect r, float width, float height)
{
    Mesh m = newMesh();
    float w = width / 2, h = height / 2;
    addPolygonUv(m, {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}}, cornerUvs(m, r));
    return m;
}

// A cube with the icon on every face; the two faces that stay upright while it spins about z
// show the darker copy.
Mesh powerCube(int kind)
{
    Mesh m = newMesh();
    const float h = 0.25f;
    struct Side {
        Vec3 normal, right, up;
        bool dark;
    };
    const Side sides[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, true},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, true},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, false}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, false},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, false}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, false},
    };
    for (const Side& s : sides) {
        Vec3 c = s.normal * h;
        addPolygonUv(m, {c - s.right * h - s.up * h, c + s.right * h - s.up * h, c + s.right * h + s.up * h,
                         c - s.right * h + s.up * h},
                     cornerUvs(m, s.dark ? iconDarkRect(kind) : iconRect(kind)));
    }
    return m;
}

}  // namespace

void writeHudModels(const std::string& root)
{
    const char* symbols[] = {"d_i", "d_d"};
    for (int k = 0; k < GLYPH_COUNT; ++k) {
        std::string name = k < 10 ? "d_" + std::to_string(k) : symbols[k - 10];
        writeModel(root, name, flatQuad(glyphRect(k), k < 10 ? 0.018f : 0.038f, 0.026f));
    }
    for (int k = 3; k <= 9; ++k)
        writeModel(root, "pd_" + std::to_string(k), flatQuad(iconRect(k), 0.026f, 0.026f));
    for (int k = 0; k < ICON_COUNT; ++k)
        writeModel(root, "p_" + std::to_string(k), powerCube(k));
}
