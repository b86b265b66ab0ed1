// The six obstacle blocks: office, house, dog house, car and two kinds of tree, each on its cell.
#include <algorithm>
#include <cmath>

#include "tex_layout.h"

namespace {

Mesh newMesh() { return Mesh(BLOCKS_SIZE, BLOCKS_SIZE); }

// A window: a white frame with the glass just in front of it, on the face looking along `normal`.
void addWindow(Mesh& m, Vec3 centre, Vec3 normal, float w, float h)
{
    Vec3 across = {normal.z != 0 ? 1.0f : 0.0f, 0, normal.x != 0 ? 1.0f : 0.0f};
    auto box = [&](float hw, float hh, float from, float to, int material) {
        Vec3 a = centre + across * hw + Vec3{0, hh, 0} + normal * to;
        Vec3 b = centre - across * hw - Vec3{0, hh, 0} + normal * from;
        addBox(m, {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
               {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}, shaded(material));
    };
    box(w / 2 + 0.02f, h / 2 + 0.02f, -0.01f, 0.012f, BM_FRAME);
    box(w / 2, h / 2, 0, 0.02f, BM_GLASS);
}

// A four-storey office: brick facades full of windows, a parapet round the flat roof, a lift
// housing and a water tank on top.
Mesh building()
{
    Mesh m = newMesh();
    Paint facade = painted(FACADE_LIT, FACADE_LIT, FACADE_DARK);
    BoxPaint walls = boxPaint(facade);
    walls.top = painted(OFFICE_ROOF);
    addBox(m, {-0.45f, 0, -0.45f}, {0.45f, 0.9f, 0.45f}, walls, false);
    Paint rim = shaded(BM_BRICK);
    addBox(m, {-0.46f, 0.88f, -0.46f}, {0.46f, 0.95f, -0.4f}, rim, false);
    addBox(m, {-0.46f, 0.88f, 0.4f}, {0.46f, 0.95f, 0.46f}, rim, false);
    addBox(m, {-0.46f, 0.88f, -0.4f}, {-0.4f, 0.95f, 0.4f}, rim, false);
    addBox(m, {0.4f, 0.88f, -0.4f}, {0.46f, 0.95f, 0.4f}, rim, false);
    addBox(m, {-0.3f, 0.9f, -0.3f}, {-0.05f, 1.02f, -0.1f}, shaded(BM_CONCRETE), false);
    placeAt(m, {0.2f, 0, 0.15f});
    addFrustum(m, 0.9f, 0.1f, 1.04f, 0.1f, 8, shaded(BM_CHIMNEY), false);
    resetPlacement(m);
    addBox(m, {-0.1f, 0, 0.45f}, {0.1f, 0.2f, 0.47f}, shaded(BM_DOOR), false);
    addBox(m, {-0.14f, 0.2f, 0.45f}, {0.14f, 0.23f, 0.5f}, shaded(BM_CONCRETE));
    return m;
}

// A cottage: cream walls with windows and a door, a red tiled pitched roof and a chimney.
Mesh house()
{
    Mesh m = newMesh();
    addBox(m, {-0.4f, 0, -0.36f}, {0.4f, 0.55f, 0.36f}, shaded(BM_HOUSE_WALL), false);
    for (float x : {-0.4f, 0.4f}) {
        float s = x > 0 ? 1.0f : -1.0f;
        addPolygon(m, {{x, 0.55f, s * 0.36f}, {x, 0.55f, -s * 0.36f}, {x, 0.92f, 0}}, shaded(BM_HOUSE_WALL));
    }
    Paint tiles = painted(ROOF_TILES_TOP, ROOF_TILES_LIT, ROOF_TILES_DARK);
    addPolygon(m, {{-0.47f, 0.44f, 0.48f}, {0.47f, 0.44f, 0.48f}, {0.47f, 0.93f, 0}, {-0.47f, 0.93f, 0}}, tiles);
    addPolygon(m, {{0.47f, 0.44f, -0.48f}, {-0.47f, 0.44f, -0.48f}, {-0.47f, 0.93f, 0}, {0.47f, 0.93f, 0}}, tiles);
    addBox(m, {-0.48f, 0.91f, -0.03f}, {0.48f, 0.95f, 0.03f}, shaded(BM_CHIMNEY), false);
    addBox(m, {0.16f, 0.6f, -0.26f}, {0.28f, 1.02f, -0.14f}, shaded(BM_CHIMNEY), false);
    addBox(m, {0.15f, 1.02f, -0.27f}, {0.29f, 1.05f, -0.13f}, shaded(BM_CONCRETE));
    addBox(m, {-0.08f, 0, 0.36f}, {0.08f, 0.32f, 0.38f}, shaded(BM_DOOR), false);
    for (float x : {-0.25f, 0.25f}) {
        addWindow(m, {x, 0.3f, 0.36f}, {0, 0, 1}, 0.14f, 0.14f);
        addWindow(m, {x, 0.3f, -0.36f}, {0, 0, -1}, 0.14f, 0.14f);
    }
    addWindow(m, {0.4f, 0.3f, 0}, {1, 0, 0}, 0.16f, 0.14f);
    addWindow(m, {-0.4f, 0.3f, 0}, {-1, 0, 0}, 0.16f, 0.14f);
    return m;
}

// A plank kennel with a blue roof, a round door facing the camera and a red food bowl. Big enough for
// the open exit to hide in at its largest pulse.
Mesh dogHouse()
{
    Mesh m = newMesh();
    const float halfX = 0.4f, halfZ = 0.38f, wallTop = 0.42f, gableTop = 0.74f;
    addBox(m, {-halfX, 0, -halfZ}, {halfX, wallTop, halfZ}, shaded(BM_WOOD), false);
    for (float z : {-halfZ, halfZ}) {
        float s = z > 0 ? 1.0f : -1.0f;
        addPolygon(m, {{-s * halfX, wallTop, z}, {s * halfX, wallTop, z}, {0, gableTop, z}}, shaded(BM_WOOD));
    }
    Paint roof = shaded(BM_DOG_ROOF);
    addPolygon(m, {{0.47f, 0.34f, 0.44f}, {0.47f, 0.34f, -0.44f}, {0, 0.76f, -0.44f}, {0, 0.76f, 0.44f}}, roof);
    addPolygon(m, {{-0.47f, 0.34f, -0.44f}, {-0.47f, 0.34f, 0.44f}, {0, 0.76f, 0.44f}, {0, 0.76f, -0.44f}}, roof);
    std::vector<Vec3> door = {{-0.15f, 0, halfZ + 0.005f}, {0.15f, 0, halfZ + 0.005f}};
    for (int k = 0; k <= 8; ++k) {
        float a = 3.14159265f * k / 8;
        door.push_back({0.15f * std::cos(a), 0.26f + 0.15f * std::sin(a), halfZ + 0.005f});
    }
    addPolygon(m, door, shaded(BM_HOLE));
    placeAt(m, {0.3f, 0, 0.43f});
    addFrustum(m, 0, 0.05f, 0.05f, 0.065f, 8, shaded(BM_TAIL_LIGHT), false);
    resetPlacement(m);
    return m;
}

// A small car along x: body, dark glass cabin with a painted roof, four wheels with hub caps,
// lamps front and back.
Mesh car()
{
    Mesh m = newMesh();
    addBox(m, {-0.42f, 0.1f, -0.22f}, {0.42f, 0.3f, 0.22f}, shaded(BM_CAR), false);
    float bx0 = -0.24f, bx1 = 0.2f, tx0 = -0.16f, tx1 = 0.1f, bz = 0.19f, tz = 0.16f, y0 = 0.3f, y1 = 0.48f;
    Paint glass = shaded(BM_CAR_GLASS);
    addPolygon(m, {{bx0, y0, bz}, {bx1, y0, bz}, {tx1, y1, tz}, {tx0, y1, tz}}, glass);
    addPolygon(m, {{bx1, y0, -bz}, {bx0, y0, -bz}, {tx0, y1, -tz}, {tx1, y1, -tz}}, glass);
    addPolygon(m, {{bx1, y0, bz}, {bx1, y0, -bz}, {tx1, y1, -tz}, {tx1, y1, tz}}, glass);
    addPolygon(m, {{bx0, y0, -bz}, {bx0, y0, bz}, {tx0, y1, tz}, {tx0, y1, -tz}}, glass);
    addPolygon(m, {{tx0, y1, tz}, {tx1, y1, tz}, {tx1, y1, -tz}, {tx0, y1, -tz}}, shaded(BM_CAR));
    for (float x : {-0.26f, 0.26f})
        for (float side : {-1.0f, 1.0f}) {
            addFrustumBetween(m, {x, 0.12f, side * 0.16f}, 0.12f, {x, 0.12f, side * 0.25f}, 0.12f, 8,
                              shaded(BM_TYRE));
            addFrustumBetween(m, {x, 0.12f, side * 0.25f}, 0.06f, {x, 0.12f, side * 0.258f}, 0.05f, 8,
                              shaded(BM_HUB));
        }
    for (float side : {-1.0f, 1.0f}) {
        addBox(m, {0.42f, 0.2f, side * 0.19f - 0.04f}, {0.43f, 0.26f, side * 0.19f + 0.04f}, shaded(BM_LAMP));
        addBox(m, {-0.43f, 0.2f, side * 0.19f - 0.04f}, {-0.42f, 0.26f, side * 0.19f + 0.04f}, shaded(BM_TAIL_LIGHT));
    }
    addBox(m, {0.42f, 0.1f, -0.22f}, {0.46f, 0.15f, 0.22f}, shaded(BM_HUB));
    addBox(m, {-0.46f, 0.1f, -0.22f}, {-0.42f, 0.15f, 0.22f}, shaded(BM_HUB));
    return m;
}

// A round leafy tree with a few red apples.
Mesh leafyTree()
{
    Mesh m = newMesh();
    addFrustum(m, 0, 0.09f, 0.4f, 0.07f, 6, shaded(BM_TRUNK), false);
    addEllipsoid(m, {0, 0.62f, 0}, {0.38f, 0.32f, 0.38f}, 10, 6, shaded(BM_LEAVES));
    addEllipsoid(m, {0.14f, 0.8f, 0.1f}, {0.22f, 0.2f, 0.22f}, 8, 5, shaded(BM_LEAVES));
    addEllipsoid(m, {-0.17f, 0.74f, -0.12f}, {0.22f, 0.2f, 0.22f}, 8, 5, shaded(BM_LEAVES));
    // Apples sit on the surface of the big crown, most of them where the camera sees them.
    const Vec3 directions[] = {{0.6f, 0.3f, 0.75f}, {-0.8f, 0.1f, 0.5f}, {0.2f, 0.9f, 0.4f}, {0.5f, 0.2f, -0.8f},
                               {-0.4f, 0.8f, -0.2f}};
    for (Vec3 d : directions) {
        d = normalized(d);
        Vec3 at = {d.x * 0.39f, 0.62f + d.y * 0.33f, d.z * 0.39f};
        addEllipsoid(m, at, {0.045f, 0.045f, 0.045f}, 6, 4, shaded(BM_TAIL_LIGHT));
    }
    return m;
}

// A fir: a short trunk under three stacked cones.
Mesh firTree()
{
    Mesh m = newMesh();
    addFrustum(m, 0, 0.08f, 0.2f, 0.07f, 6, shaded(BM_TRUNK), false);
    addFrustum(m, 0.15f, 0.42f, 0.5f, 0.18f, 8, shaded(BM_FIR), true, false);
    addFrustum(m, 0.42f, 0.34f, 0.74f, 0.1f, 8, shaded(BM_FIR), true, false, 22.5f);
    addFrustum(m, 0.66f, 0.26f, 1.02f, 0, 8, shaded(BM_FIR));
    return m;
}

}  // namespace

void writeBlockModels(const std::string& root)
{
    writeModel(root, "b_building", building());
    writeModel(root, "b_house", house());
    writeModel(root, "b_dogHouse", dogHouse());
    writeModel(root, "b_car", car());
    writeModel(root, "b_tree1", leafyTree());
    writeModel(root, "b_tree2", firTree());
}
