// Mesh building: placement, painted texture coordinates, primitives and OBJ output.
#include "model_mesh.h"

#include <cmath>
#include <cstdio>
#include <map>

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Vec3 normalized(Vec3 a)
{
    float len = std::sqrt(dot(a, a));
    return len > 0 ? a * (1.0f / len) : Vec3{0, 1, 0};
}

static const float PI = 3.14159265358979f;

Paint shaded(int material)
{
    Paint p;
    p.material = material;
    return p;
}

Paint painted(PixelRect all) { return painted(all, all, all); }

Paint painted(PixelRect top, PixelRect lit, PixelRect dark)
{
    Paint p;
    p.top = top;
    p.lit = lit;
    p.dark = dark;
    return p;
}

// The light comes from above, a little from the left and from the camera's side.
float faceLight(Vec3 normal)
{
    Vec3 light = normalized({-0.4f, 1.0f, 0.55f});
    float amount = dot(normalized(normal), light) / light.y;
    amount = amount < 0 ? 0 : (amount > 1 ? 1 : amount);
    return 0.45f + 0.55f * amount;
}

int shadeLevel(float light)
{
    int level = (int)std::lround((light - 0.45f) / 0.55f * (SHADE_LEVELS - 1));
    return level < 0 ? 0 : (level >= SHADE_LEVELS ? SHADE_LEVELS - 1 : level);
}

Vec2 sheetUv(const Mesh& mesh, float px, float py)
{
    return {px / mesh.sheetWidth, 1.0f - py / mesh.sheetHeight};
}

void resetPlacement(Mesh& mesh)
{
    mesh.origin = {0, 0, 0};
    mesh.axisX = {1, 0, 0};
    mesh.axisY = {0, 1, 0};
    mesh.axisZ = {0, 0, 1};
}

static Vec3 placed(const Mesh& mesh, Vec3 p)
{
    return mesh.origin + mesh.axisX * p.x + mesh.axisY * p.y + mesh.axisZ * p.z;
}

static Vec3 placedDirection(const Mesh& mesh, Vec3 d)
{
    return mesh.axisX * d.x + mesh.axisY * d.y + mesh.axisZ * d.z;
}

void placeAt(Mesh& mesh, Vec3 origin) { mesh.origin = placed(mesh, origin); }

// Turning the frame about one of its own axes: the other two axes swing in their plane.
static void turnPair(Vec3& a, Vec3& b, float degrees)
{
    float c = std::cos(degrees * PI / 180), s = std::sin(degrees * PI / 180);
    Vec3 na = a * c + b * s, nb = b * c - a * s;
    a = na;
    b = nb;
}

void rotatePlacementY(Mesh& mesh, float degrees) { turnPair(mesh.axisZ, mesh.axisX, degrees); }
void rotatePlacementX(Mesh& mesh, float degrees) { turnPair(mesh.axisY, mesh.axisZ, degrees); }
void rotatePlacementZ(Mesh& mesh, float degrees) { turnPair(mesh.axisX, mesh.axisY, degrees); }

static Vec3 polygonNormal(const std::vector<Vec3>& p)
{
    Vec3 n{0, 0, 0};
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec3& a = p[i];
        const Vec3& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// Drops repeated corners (the poles of a sphere, the tip of a cone).
static std::vector<Vec3> withoutRepeats(const std::vector<Vec3>& points)
{
    std::vector<Vec3> out;
    for (const Vec3& p : points) {
        if (!out.empty()) {
            Vec3 d = p - out.back();
            if (dot(d, d) < 1e-12f)
                continue;
        }
        out.push_back(p);
    }
    while (out.size() > 1) {
        Vec3 d = out.front() - out.back();
        if (dot(d, d) >= 1e-12f)
            break;
        out.pop_back();
    }
    return out;
}

static void emitFace(Mesh& mesh, const std::vector<Vec3>& world, const std::vector<Vec2>& uvs, Vec3 normal)
{
    int n = (int)mesh.normals.size();
    mesh.normals.push_back(normalized(normal));
    std::vector<Corner> face;
    for (size_t i = 0; i < world.size(); ++i) {
        face.push_back({(int)mesh.positions.size(), (int)mesh.texCoords.size(), n});
        mesh.positions.push_back(world[i]);
        mesh.texCoords.push_back(uvs[i]);
    }
    mesh.faces.push_back(face);
}

void addPolygonUv(Mesh& mesh, const std::vector<Vec3>& points, const std::vector<Vec2>& uvs)
{
    std::vector<Vec3> world;
    for (const Vec3& p : points)
        world.push_back(placed(mesh, p));
    Vec3 normal = polygonNormal(world);
    if (dot(normal, normal) < 1e-14f)
        return;
    emitFace(mesh, world, uvs, normal);
}

// The picture rectangle (in pixels) a face is stretched over.
static void paintRect(const Mesh& mesh, const Paint& paint, Vec3 normal, float& x0, float& y0, float& x1,
                      float& y1)
{
    Vec3 n = normalized(normal);
    if (paint.material >= 0) {
        int perRow = mesh.sheetWidth / (SWATCH_SIZE * SHADE_LEVELS);
        int level = shadeLevel(faceLight(n));
        x0 = (float)((paint.material % perRow) * SWATCH_SIZE * SHADE_LEVELS + level * SWATCH_SIZE + 3);
        y0 = (float)((paint.material / perRow) * SWATCH_SIZE + 3);
        x1 = x0 + SWATCH_SIZE - 6;
        y1 = y0 + SWATCH_SIZE - 6;
        return;
    }
    float light = faceLight(n);
    const PixelRect& r = light >= 0.9f ? paint.top : (light >= 0.6f ? paint.lit : paint.dark);
    x0 = r.x + 0.5f;
    y0 = r.y + 0.5f;
    x1 = r.x + r.w - 0.5f;
    y1 = r.y + r.h - 0.5f;
}

void addPolygon(Mesh& mesh, const std::vector<Vec3>& points, const Paint& paint)
{
    std::vector<Vec3> world;
    for (const Vec3& p : points)
        world.push_back(placed(mesh, p));
    world = withoutRepeats(world);
    if (world.size() < 3)
        return;
    Vec3 normal = polygonNormal(world);
    if (dot(normal, normal) < 1e-14f)
        return;
    Vec3 n = normalized(normal);
    // Pictures stand upright on side faces and have -z at their top on faces looking up or down.
    Vec3 up = std::fabs(n.y) < 0.7f ? Vec3{0, 1, 0} : Vec3{0, 0, n.y > 0 ? -1.0f : 1.0f};
    up = normalized(up - n * dot(up, n));
    Vec3 right = cross(up, n);
    float minR = 1e9f, maxR = -1e9f, minU = 1e9f, maxU = -1e9f;
    for (const Vec3& p : world) {
        float r = dot(p, right), u = dot(p, up);
        minR = std::fmin(minR, r);
        maxR = std::fmax(maxR, r);
        minU = std::fmin(minU, u);
        maxU = std::fmax(maxU, u);
    }
    float x0, y0, x1, y1;
    paintRect(mesh, paint, n, x0, y0, x1, y1);
    std::vector<Vec2> uvs;
    for (const Vec3& p : world) {
        float fr = maxR > minR ? (dot(p, right) - minR) / (maxR - minR) : 0.5f;
        float fu = maxU > minU ? (dot(p, up) - minU) / (maxU - minU) : 0.5f;
        uvs.push_back(sheetUv(mesh, x0 + (x1 - x0) * fr, y1 - (y1 - y0) * fu));
    }
    emitFace(mesh, world, uvs, normal);
}

BoxPaint boxPaint(const Paint& all) { return {all, all, all, all, all, all}; }

void addBox(Mesh& mesh, Vec3 lo, Vec3 hi, const BoxPaint& paint, bool withBottom)
{
    float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    addPolygon(mesh, {{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}}, paint.top);
    if (withBottom)
        addPolygon(mesh, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, paint.bottom);
    addPolygon(mesh, {{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}}, paint.px);
    addPolygon(mesh, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}, paint.nx);
    addPolygon(mesh, {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, paint.pz);
    addPolygon(mesh, {{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}}, paint.nz);
}

void addBox(Mesh& mesh, Vec3 lo, Vec3 hi, const Paint& paint, bool withBottom)
{
    addBox(mesh, lo, hi, boxPaint(paint), withBottom);
}

static Vec3 ringPoint(float y, float r, float degrees)
{
    float a = degrees * PI / 180;
    return {r * std::cos(a), y, -r * std::sin(a)};
}

void addFrustum(Mesh& mesh, float y0, float r0, float y1, float r1, int sides, const Paint& paint, bool bottomCap,
                bool topCap, float phase)
{
    std::vector<Vec3> bottom, top;
    for (int k = 0; k < sides; ++k) {
        float a0 = phase + 360.0f * k / sides, a1 = phase + 360.0f * (k + 1) / sides;
        addPolygon(mesh, {ringPoint(y0, r0, a0), ringPoint(y0, r0, a1), ringPoint(y1, r1, a1), ringPoint(y1, r1, a0)},
                   paint);
        top.push_back(ringPoint(y1, r1, a0));
        bottom.insert(bottom.begin(), ringPoint(y0, r0, a0));
    }
    if (topCap && r1 > 0)
        addPolygon(mesh, top, paint);
    if (bottomCap && r0 > 0)
        addPolygon(mesh, bottom, paint);
}

void addFrustumBetween(Mesh& mesh, Vec3 a, float ra, Vec3 b, float rb, int sides, const Paint& paint, bool caps)
{
    Vec3 saveO = mesh.origin, saveX = mesh.axisX, saveY = mesh.axisY, saveZ = mesh.axisZ;
    Vec3 d = b - a;
    float length = std::sqrt(dot(d, d));
    Vec3 axisY = normalized(placedDirection(mesh, d));
    Vec3 helper = std::fabs(axisY.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    Vec3 axisZ = normalized(cross(helper, axisY));
    mesh.origin = placed(mesh, a);
    mesh.axisY = axisY;
    mesh.axisZ = axisZ;
    mesh.axisX = cross(axisY, axisZ);
    addFrustum(mesh, 0, ra, length, rb, sides, paint, caps, caps);
    mesh.origin = saveO;
    mesh.axisX = saveX;
    mesh.axisY = saveY;
    mesh.axisZ = saveZ;
}

void addEllipsoid(Mesh& mesh, Vec3 c, Vec3 radii, int sides, int rings, const Paint& paint, float fromRing)
{
    auto point = [&](int ring, int k) {
        float lat = (-90.0f + 180.0f * ring / rings) * PI / 180;
        float lon = 360.0f * k / sides * PI / 180;
        return Vec3{c.x + radii.x * std::cos(lat) * std::cos(lon), c.y + radii.y * std::sin(lat),
                    c.z - radii.z * std::cos(lat) * std::sin(lon)};
    };
    for (int i = (int)fromRing; i < rings; ++i)
        for (int k = 0; k < sides; ++k)
            addPolygon(mesh, {point(i, k), point(i, k + 1), point(i + 1, k + 1), point(i + 1, k)}, paint);
    if (fromRing > 0) {
        std::vector<Vec3> cap;
        for (int k = sides; k > 0; --k)
            cap.push_back(point((int)fromRing, k));
        addPolygon(mesh, cap, paint);
    }
}

static float tidy(float f) { return std::fabs(f) < 5e-6f ? 0.0f : f; }

// Identical positions, texture coordinates and normals are written once and shared.
template <typename T, typename F>
static std::vector<int> shareLines(const std::vector<T>& items, F format, std::string& out)
{
    std::map<std::string, int> seen;
    std::vector<int> index;
    for (const T& item : items) {
        std::string line = format(item);
        auto found = seen.find(line);
        if (found == seen.end()) {
            found = seen.emplace(line, (int)seen.size() + 1).first;
            out += line;
        }
        index.push_back(found->second);
    }
    return index;
}

bool writeObj(const std::string& path, const Mesh& mesh)
{
    std::string out;
    char line[128];
    std::vector<int> v = shareLines(mesh.positions, [&](const Vec3& p) {
        snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", tidy(p.x), tidy(p.y), tidy(p.z));
        return std::string(line);
    }, out);
    std::vector<int> t = shareLines(mesh.texCoords, [&](const Vec2& p) {
        snprintf(line, sizeof line, "vt %.5f %.5f\n", tidy(p.u), tidy(p.v));
        return std::string(line);
    }, out);
    std::vector<int> n = shareLines(mesh.normals, [&](const Vec3& p) {
        snprintf(line, sizeof line, "vn %.4f %.4f %.4f\n", tidy(p.x), tidy(p.y), tidy(p.z));
        return std::string(line);
    }, out);
    for (const std::vector<Corner>& face : mesh.faces) {
        out += "f";
        for (const Corner& c : face) {
            snprintf(line, sizeof line, " %d/%d/%d", v[c.v], t[c.t], n[c.n]);
            out += line;
        }
        out += "\n";
    }
    FILE* file = fopen(path.c_str(), "w");
    if (!file)
        return false;
    bool ok = fwrite(out.data(), 1, out.size(), file) == out.size();
    return fclose(file) == 0 && ok;
}

void writeModel(const std::string& root, const std::string& name, const Mesh& mesh)
{
    std::string path = root + "/models/" + name + ".obj";
    if (!writeObj(path, mesh))
        fprintf(stderr, "kabumi_assetgen: cannot write %s\n", path.c_str());
}
