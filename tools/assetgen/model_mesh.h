// A low-poly mesh under construction, its primitives and the OBJ writer.
#pragma once

#include <string>
#include <vector>

struct Vec3 {
    float x, y, z;
};

struct Vec2 {
    float u, v;
};

Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, float s);
float dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
Vec3 normalized(Vec3 a);

// A rectangle of a picture in pixels, row 0 at the top.
struct PixelRect {
    int x, y, w, h;
};

// How a polygon takes its texture coordinates. A shaded paint picks, by how much the face turns
// to the light, one of the eight brightness tiles of a material; a painted paint stretches the face
// over a picture rectangle, with separate pictures for faces in full light (tops), in half light
// and in shade.
struct Paint {
    int material = -1;
    PixelRect top{}, lit{}, dark{};
};

Paint shaded(int material);
Paint painted(PixelRect all);
Paint painted(PixelRect top, PixelRect lit, PixelRect dark);

struct Corner {
    int v, t, n;
};

struct Mesh {
    int sheetWidth, sheetHeight;          // the picture the texture coordinates point into
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> texCoords;
    std::vector<std::vector<Corner>> faces;
    // Placement applied to every point added: p' = origin + axisX*p.x + axisY*p.y + axisZ*p.z.
    Vec3 origin{0, 0, 0}, axisX{1, 0, 0}, axisY{0, 1, 0}, axisZ{0, 0, 1};

    Mesh(int w, int h) : sheetWidth(w), sheetHeight(h) {}
};

// Brightness 0.45..1 of a face with this outward normal under the fixed light from above.
float faceLight(Vec3 normal);
// Which of the eight brightness tiles a face with this light uses.
int shadeLevel(float light);
const int SHADE_LEVELS = 8;
const int SWATCH_SIZE = 16;

// Texture coordinates of a pixel corner of the sheet (v = 0 is the bottom row of the picture).
Vec2 sheetUv(const Mesh& mesh, float px, float py);

void resetPlacement(Mesh& mesh);
void placeAt(Mesh& mesh, Vec3 origin);
void rotatePlacementY(Mesh& mesh, float degrees);
void rotatePlacementX(Mesh& mesh, float degrees);
void rotatePlacementZ(Mesh& mesh, float degrees);

// Adds a flat polygon, corners counter-clockwise seen from outside, with explicit texture coordinates.
void addPolygonUv(Mesh& mesh, const std::vector<Vec3>& points, const std::vector<Vec2>& uvs);
// Adds a flat polygon whose texture coordinates come from the paint.
void addPolygon(Mesh& mesh, const std::vector<Vec3>& points, const Paint& paint);

// An axis-aligned box; the faces of a box paint are top, bottom, +x, -x, +z, -z.
struct BoxPaint {
    Paint top, bottom, px, nx, pz, nz;
};
BoxPaint boxPaint(const Paint& all);
void addBox(Mesh& mesh, Vec3 lo, Vec3 hi, const BoxPaint& paint, bool withBottom = true);
void addBox(Mesh& mesh, Vec3 lo, Vec3 hi, const Paint& paint, bool withBottom = true);

// A ring of `sides` faces about the local y axis from (y0, r0) to (y1, r1), capped where asked;
// r1 = 0 makes a cone. The first corner lies at angle `phase` degrees from +x towards -z.
void addFrustum(Mesh& mesh, float y0, float r0, float y1, float r1, int sides, const Paint& paint,
                bool bottomCap = true, bool topCap = true, float phase = 0);
// A cone or frustum from point a (radius ra) to point b (radius rb) in any direction.
void addFrustumBetween(Mesh& mesh, Vec3 a, float ra, Vec3 b, float rb, int sides, const Paint& paint,
                       bool caps = true);
// An ellipsoid with `sides` segments round and `rings` bands from bottom to top.
void addEllipsoid(Mesh& mesh, Vec3 centre, Vec3 radii, int sides, int rings, const Paint& paint,
                  float fromRing = 0);

// Writes the mesh as Wavefront OBJ text, the same bytes every run.
bool writeObj(const std::string& path, const Mesh& mesh);
// Writes ROOT/models/NAME.obj, saying so on stderr when it cannot.
void writeModel(const std::string& root, const std::string& name, const Mesh& mesh);
