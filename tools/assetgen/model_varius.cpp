// Models textured from varius.bmp: the sky dome and its hills, the wall, the bomb, the flame, the exit.
#include <cmath>

#include "tex_layout.h"

namespace {

const float PI = 3.14159265f;

Mesh newMesh() { return Mesh(VARIUS_SIZE, VARIUS_SIZE); }

Vec2 rectUv(const Mesh& m, PixelRect r, float fx, float fy)
{
    // fx runs left to right, fy bottom to top of the rectangle; half a pixel stays clear of the rim.
    return sheetUv(m, r.x + 0.5f + (r.w - 1) * fx, r.y + r.h - 0.5f - (r.h - 1) * fy);
}

Vec3 onCircle(float radius, float y, float degrees)
{
    return {radius * std::cos(degrees * PI / 180), y, -radius * std::sin(degrees * PI / 180)};
}

// A dome round the view centre, seen from inside: horizon colours low, deep blue overhead.
Mesh sky()
{
    Mesh m = newMesh();
    const int sides = 24, bands = 8;
    const float radius = 95, lowest = -8;
    auto point = [&](int band, int k) {
        float elevation = (lowest + (90 - lowest) * band / bands) * PI / 180;
        return onCircle(radius * std::cos(elevation), radius * std::sin(elevation), 360.0f * k / sides);
    };
    auto uv = [&](int band, int k) {
        return rectUv(m, SKY_BAND, (float)k / sides, std::fmax(0.0f, (float)band / bands - 0.05f) / 0.95f);
    };
    for (int b = 0; b < bands; ++b)
        for (int k = 0; k < sides; ++k) {
            if (b == bands - 1)
                addPolygonUv(m, {point(b, k + 1), point(b, k), point(b + 1, k)}, {uv(b, k + 1), uv(b, k), uv(b + 1, k)});
            else
                addPolygonUv(m, {point(b, k + 1), point(b, k), point(b + 1, k), point(b + 1, k + 1)},
                             {uv(b, k + 1), uv(b, k), uv(b + 1, k), uv(b + 1, k + 1)});
        }
    return m;
}

// A ring of distant hills just inside the sky, the hills picture four times round.
Mesh skyMask()
{
    Mesh m = newMesh();
    const int sides = 32, repeats = 4;
    const float radius = 85, bottom = -2, top = 16;
    for (int k = 0; k < sides; ++k) {
        float a0 = 360.0f * k / sides, a1 = 360.0f * (k + 1) / sides;
        float u0 = (float)(k % (sides / repeats)) / (sides / repeats), u1 = u0 + 1.0f / (sides / repeats);
        addPolygonUv(m, {onCircle(radius, bottom, a1), onCircle(radius, bottom, a0), onCircle(radius, top, a0),
                         onCircle(radius, top, a1)},
                     {rectUv(m, HILLS_BAND, u1, 0), rectUv(m, HILLS_BAND, u0, 0), rectUv(m, HILLS_BAND, u0, 1),
                      rectUv(m, HILLS_BAND, u1, 1)});
    }
    return m;
}

// A block of grey-blue masonry filling its cell.
Mesh wall()
{
    Mesh m = newMesh();
    addBox(m, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, painted(WALL_TOP, WALL_SIDE_LIT, WALL_SIDE_DARK), false);
    return m;
}

// A round dark-blue bomb with a metal cap, a bent fuse and a spark at its end.
Mesh bomb()
{
    Mesh m = newMesh();
    addEllipsoid(m, {0, 0.3f, 0}, {0.27f, 0.27f, 0.27f}, 12, 8, shaded(VM_BOMB));
    addFrustum(m, 0.53f, 0.09f, 0.61f, 0.08f, 8, shaded(VM_BOMB_CAP), false);
    Vec3 fuse[] = {{0, 0.6f, 0}, {0.04f, 0.7f, 0.02f}, {0.1f, 0.75f, 0.06f}, {0.16f, 0.76f, 0.1f}};
    for (int i = 0; i < 3; ++i)
        addFrustumBetween(m, fuse[i], 0.022f, fuse[i + 1], 0.02f, 5, shaded(VM_FUSE));
    Vec3 spark = fuse[3];
    addEllipsoid(m, spark, {0.05f, 0.05f, 0.05f}, 6, 4, shaded(VM_SPARK));
    const Vec3 rays[] = {{1, 0.3f, 0}, {-0.6f, 0.5f, 0.6f}, {0, 1, 0}, {0.3f, 0.4f, -1}, {-0.8f, 0.2f, -0.5f},
                         {0.5f, 0.6f, 0.8f}};
    for (const Vec3& ray : rays)
        addFrustumBetween(m, spark, 0.025f, spark + normalized(ray) * 0.11f, 0, 4, shaded(VM_SPARK_HOT), false);
    return m;
}

// A fireball seen from above and crossed upright flame pictures, all with see-through edges.
Mesh fire()
{
    Mesh m = newMesh();
    const float half = 0.45f, height = 0.85f;
    auto upright = [&](Vec3 a, Vec3 b) {
        addPolygonUv(m, {a, b, b + Vec3{0, height, 0}, a + Vec3{0, height, 0}},
                     {rectUv(m, FIRE_SIDE, 0, 0), rectUv(m, FIRE_SIDE, 1, 0), rectUv(m, FIRE_SIDE, 1, 1),
                      rectUv(m, FIRE_SIDE, 0, 1)});
    };
    for (int layer = 0; layer < 2; ++layer) {
        float y = 0.3f + 0.2f * layer, size = 0.52f * (1 - 0.3f * layer), turn = 45.0f * layer;
        std::vector<Vec3> corners;
        std::vector<Vec2> uvs;
        const float fx[] = {0, 1, 1, 0}, fy[] = {0, 0, 1, 1};
        for (int c = 0; c < 4; ++c) {
            float a = (turn + 225 + 90 * c) * PI / 180;
            corners.push_back({size * std::sqrt(2.0f) * std::cos(a), y, -size * std::sqrt(2.0f) * std::sin(a)});
            uvs.push_back(rectUv(m, FIRE_TOP, fx[c], fy[c]));
        }
        addPolygonUv(m, corners, uvs);
    }
    // The upright flames come last: drawn first, their clear parts would cut the fireball apart.
    upright({-half, 0, 0}, {half, 0, 0});
    upright({0, 0, half}, {0, 0, -half});
    return m;
}

// The way out: a low stone ring round a swirling portal, with a glowing arrow pointing up. The game
// lifts the open exit 0.2 and pulses it up to twice as wide, and it may still lie under its block: at
// that largest size it stays inside the smallest block that can hide it (the kennel: walls 0.38 from
// its centre and 0.42 high, under a gable that narrows to its ridge at 0.74).
Mesh exitHatch()
{
    Mesh m = newMesh();
    const int sides = 12;
    const float outer = 0.165f, inner = 0.125f, rimTop = 0.07f, floorY = 0.04f;
    addFrustum(m, 0, outer, rimTop, outer - 0.01f, sides, shaded(VM_EXIT_STONE), false, false);
    for (int k = 0; k < sides; ++k) {
        float a0 = 360.0f * k / sides, a1 = 360.0f * (k + 1) / sides;
        addPolygon(m, {onCircle(inner, rimTop, a0), onCircle(outer - 0.01f, rimTop, a0),
                       onCircle(outer - 0.01f, rimTop, a1), onCircle(inner, rimTop, a1)},
                   shaded(VM_EXIT_STONE));
        addPolygon(m, {onCircle(inner, rimTop, a1), onCircle(inner, floorY, a1), onCircle(inner, floorY, a0),
                       onCircle(inner, rimTop, a0)},
                   shaded(VM_EXIT_STONE));
    }
    std::vector<Vec3> disc;
    std::vector<Vec2> uvs;
    for (int k = 0; k < sides; ++k) {
        float a = 360.0f * k / sides * PI / 180;
        disc.push_back(onCircle(inner, floorY, 360.0f * k / sides));
        uvs.push_back(rectUv(m, EXIT_PORTAL, 0.5f + 0.47f * std::cos(a), 0.5f + 0.47f * std::sin(a)));
    }
    addPolygonUv(m, disc, uvs);
    addFrustum(m, 0.05f, 0.028f, 0.2f, 0.028f, 6, shaded(VM_EXIT_GLOW), false, false);
    addFrustum(m, 0.2f, 0.08f, 0.36f, 0, 6, shaded(VM_EXIT_GLOW));
    return m;
}

}  // namespace

void writeVariusModels(const std::string& root)
{
    writeModel(root, "sky", sky());
    writeModel(root, "skyMask", skyMask());
    writeModel(root, "wall", wall());
    writeModel(root, "bomb", bomb());
    writeModel(root, "fire", fire());
    writeModel(root, "exit", exitHatch());
}
