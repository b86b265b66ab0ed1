// Reads back every model and world picture the generator writes and checks what the game relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "assetgen.h"
#include "obj_check.h"
#include "tex_layout.h"

namespace {

std::string generateInto(const std::string& name)
{
    std::string root = (std::filesystem::temp_directory_path() / ("kabumi_assetgen_" + name + "_" +
                                                                  std::to_string(::getpid()))).string();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/models");
    std::filesystem::create_directories(root + "/textures");
    generateModels(root);
    generateWorldTextures(root);
    return root;
}

// Every test runs in a process of its own: the folder goes when the process ends.
struct ScratchFolder {
    std::string path;
    ~ScratchFolder() { std::filesystem::remove_all(path); }
};

const std::string& root()
{
    static const ScratchFolder folder{generateInto("a")};
    return folder.path;
}

std::vector<std::string> modelNames()
{
    std::vector<std::string> names;
    for (int k = 0; k < 10; ++k)
        names.push_back("d_" + std::to_string(k));
    names.insert(names.end(), {"d_i", "d_d"});
    for (int k = 3; k <= 9; ++k)
        names.push_back("pd_" + std::to_string(k));
    for (int k = 0; k <= 11; ++k)
        names.push_back("p_" + std::to_string(k));
    names.insert(names.end(), {"p1_body", "p1_helmet", "p1_foot", "p2_body", "p2_helmet", "p2_foot", "e_body",
                               "e_helmet", "e_foot", "sky", "skyMask", "wall", "bomb", "fire", "exit",
                               "b_building", "b_house", "b_dogHouse", "b_car", "b_tree1", "b_tree2", "p3_body",
                               "p3_helmet", "p3_foot", "p4_body", "p4_helmet", "p4_foot"});
    return names;
}

ObjFile model(const std::string& name) { return readObjStrict(root() + "/models/" + name + ".obj"); }

struct Bounds {
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
};

Bounds boundsOf(const ObjFile& obj)
{
    Bounds b;
    for (size_t i = 0; i < obj.positions.size(); ++i) {
        b.lo[i % 3] = std::fmin(b.lo[i % 3], obj.positions[i]);
        b.hi[i % 3] = std::fmax(b.hi[i % 3], obj.positions[i]);
    }
    return b;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

TEST(GeneratedModels, EveryModelIsWellFormedWithCoordinatesOnTheSheet)
{
    std::vector<std::string> names = modelNames();
    ASSERT_EQ(names.size(), 58u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ObjFile obj = model(name);
        EXPECT_EQ(obj.fault, "");
        EXPECT_FALSE(obj.faces.empty());
        for (float t : obj.texCoords) {
            EXPECT_GE(t, 0.0f);
            EXPECT_LE(t, 1.0f);
        }
        for (size_t i = 0; i + 2 < obj.normals.size(); i += 3) {
            float len = std::sqrt(obj.normals[i] * obj.normals[i] + obj.normals[i + 1] * obj.normals[i + 1] +
                                  obj.normals[i + 2] * obj.normals[i + 2]);
            EXPECT_NEAR(len, 1.0f, 0.01f);
        }
    }
}

// Solid models wind counter-clockwise seen from outside; the sky and its hills face the viewer
// inside them; the flat heads-up pictures enclose nothing. The flame is open billboards, seen from
// both sides, and has no inside.
TEST(GeneratedModels, FacesWindOutwardExceptTheSkyWhichFacesIn)
{
    for (const std::string& name : modelNames()) {
        SCOPED_TRACE(name);
        double volume = signedVolume(model(name));
        if (name == "fire")
            continue;
        if (name == "sky" || name == "skyMask")
            EXPECT_LT(volume, -1000.0);
        else if (startsWith(name, "d_") || startsWith(name, "pd_"))
            EXPECT_NEAR(volume, 0.0, 1e-6);
        else if (name == "exit")  // small enough to fit in a kennel at twice its width
            EXPECT_GT(volume, 0.001);
        else
            EXPECT_GT(volume, 0.005);
    }
}

struct Fit {
    const char* prefix;
    float maxX, minY, maxY, maxZ;
};

// Where each kind of model must stay so it sits on its cell as the game places it.
TEST(GeneratedModels, ModelsFitTheirPlaceInTheWorld)
{
    const Fit fits[] = {
        {"p1_body", 0.4f, 0.0f, 1.0f, 0.4f}, {"p1_helmet", 0.4f, 0.6f, 1.05f, 0.4f}, {"p1_foot", 0.12f, 0.0f, 0.2f, 0.25f},
        {"p2_body", 0.4f, 0.0f, 1.0f, 0.4f}, {"p2_helmet", 0.4f, 0.6f, 1.05f, 0.4f}, {"p2_foot", 0.12f, 0.0f, 0.2f, 0.25f},
        {"p3_body", 0.4f, 0.0f, 1.0f, 0.4f}, {"p3_helmet", 0.4f, 0.6f, 1.05f, 0.4f}, {"p3_foot", 0.12f, 0.0f, 0.2f, 0.25f},
        {"p4_body", 0.4f, 0.0f, 1.0f, 0.4f}, {"p4_helmet", 0.4f, 0.6f, 1.05f, 0.4f}, {"p4_foot", 0.12f, 0.0f, 0.2f, 0.25f},
        {"e_body", 0.4f, 0.0f, 1.0f, 0.4f},  {"e_helmet", 0.4f, 0.5f, 1.05f, 0.4f},  {"e_foot", 0.12f, 0.0f, 0.2f, 0.26f},
        {"wall", 0.5f, 0.0f, 1.0f, 0.5f},    {"b_", 0.5f, 0.0f, 1.1f, 0.5f},         {"bomb", 0.3f, 0.0f, 0.9f, 0.3f},
        {"fire", 0.52f, 0.0f, 0.9f, 0.52f},  {"exit", 0.19f, 0.0f, 0.4f, 0.19f},     {"p_", 0.26f, -0.26f, 0.26f, 0.26f},
    };
    for (const std::string& name : modelNames())
        for (const Fit& fit : fits) {
            if (!startsWith(name, fit.prefix))
                continue;
            SCOPED_TRACE(name);
            Bounds b = boundsOf(model(name));
            EXPECT_GE(b.lo[0], -fit.maxX);
            EXPECT_LE(b.hi[0], fit.maxX);
            EXPECT_GE(b.lo[1], fit.minY);
            EXPECT_LE(b.hi[1], fit.maxY);
            EXPECT_GE(b.lo[2], -fit.maxZ);
            EXPECT_LE(b.hi[2], fit.maxZ);
        }
}

// Heads-up digits are flat pictures in the z = 0 plane, centred, a digit place wide (the two
// symbols span both places); the power icons are a slot wide and tall.
TEST(GeneratedModels, HudPicturesAreFlatCentredQuadsOfTheirPlaceSize)
{
    for (const std::string& name : modelNames()) {
        bool digit = startsWith(name, "d_"), icon = startsWith(name, "pd_");
        if (!digit && !icon)
            continue;
        SCOPED_TRACE(name);
        Bounds b = boundsOf(model(name));
        float width = icon ? 0.026f : (name == "d_i" || name == "d_d" ? 0.038f : 0.018f);
        float height = 0.026f;
        EXPECT_NEAR(b.hi[0] - b.lo[0], width, 1e-4f);
        EXPECT_NEAR(b.hi[1] - b.lo[1], height, 1e-4f);
        EXPECT_NEAR(b.hi[0] + b.lo[0], 0.0f, 1e-4f);
        EXPECT_NEAR(b.hi[1] + b.lo[1], 0.0f, 1e-4f);
        EXPECT_EQ(b.lo[2], 0.0f);
        EXPECT_EQ(b.hi[2], 0.0f);
    }
}

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

TEST(GeneratedPictures, EveryPictureIsAPowerOfTwoBmpAndMasksMatchTheirColours)
{
    const char* pictures[] = {"players", "floor", "blocks", "varius", "variusA", "digits", "digitsA"};
    for (const char* name : pictures) {
        SCOPED_TRACE(name);
        BmpFile bmp = readBmpStrict(root() + "/textures/" + name + ".bmp");
        EXPECT_EQ(bmp.fault, "");
        EXPECT_TRUE(powerOfTwo(bmp.width));
        EXPECT_TRUE(powerOfTwo(bmp.height));
    }
    for (const char* colour : {"varius", "digits"}) {
        BmpFile c = readBmpStrict(root() + "/textures/" + colour + ".bmp");
        BmpFile a = readBmpStrict(root() + "/textures/" + std::string(colour) + "A.bmp");
        EXPECT_EQ(c.width, a.width) << colour;
        EXPECT_EQ(c.height, a.height) << colour;
    }
}

// The mask values (blue bytes) under every corner-to-corner texture rectangle of a model.
std::vector<int> maskUnder(const ObjFile& obj, const BmpFile& mask)
{
    float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
    for (size_t i = 0; i + 1 < obj.texCoords.size(); i += 2) {
        u0 = std::fmin(u0, obj.texCoords[i]);
        u1 = std::fmax(u1, obj.texCoords[i]);
        v0 = std::fmin(v0, obj.texCoords[i + 1]);
        v1 = std::fmax(v1, obj.texCoords[i + 1]);
    }
    std::vector<int> values;
    for (int row = (int)(v0 * mask.height); row < (int)std::ceil(v1 * mask.height); ++row)
        for (int col = (int)(u0 * mask.width); col < (int)std::ceil(u1 * mask.width); ++col)
            values.push_back(mask.bgr[((size_t)row * mask.width + col) * 3]);
    return values;
}

// Digits and icons show an opaque figure on a clear ground; flames and hills have see-through
// parts, since the game takes their alpha from the mask.
TEST(GeneratedPictures, MaskedModelsShowBothOpaqueAndClearParts)
{
    BmpFile digitsMask = readBmpStrict(root() + "/textures/digitsA.bmp");
    BmpFile variusMask = readBmpStrict(root() + "/textures/variusA.bmp");
    for (const std::string& name : modelNames()) {
        bool hud = startsWith(name, "d_") || startsWith(name, "pd_");
        if (!hud && name != "fire" && name != "skyMask")
            continue;
        SCOPED_TRACE(name);
        std::vector<int> values = maskUnder(model(name), hud ? digitsMask : variusMask);
        size_t opaque = 0, clear = 0;
        for (int v : values) {
            opaque += v > 245;
            clear += v < 10;
        }
        EXPECT_GT(opaque, values.size() / 10);
        EXPECT_GT(clear, values.size() / 50);
    }
}

double colourDistance(const Rgb& a, const Rgb& b)
{
    double r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
    return std::sqrt(r * r + g * g + bl * bl);
}

// Four players on one arena are told apart by the helmet seen from above and the suit around it, and none
// of them looks like an enemy.
TEST(GeneratedPictures, FourPlayersWearColoursFarApartAndUnlikeTheEnemy)
{
    const std::vector<Rgb>& palette = playerPalette();
    ASSERT_EQ(palette.size(), (size_t)PM_COUNT);
    const int helmets[] = {PM_P1_HELMET, PM_P2_HELMET, PM_P3_HELMET, PM_P4_HELMET};
    const int suits[] = {PM_P1_SUIT, PM_P2_SUIT, PM_P3_SUIT, PM_P4_SUIT};
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            EXPECT_GE(colourDistance(palette[helmets[a]], palette[helmets[b]]), 90.0) << a + 1 << " " << b + 1;
            EXPECT_GE(colourDistance(palette[suits[a]], palette[suits[b]]), 90.0) << a + 1 << " " << b + 1;
        }
        EXPECT_GE(colourDistance(palette[helmets[a]], palette[PM_EN_BODY]), 90.0) << a + 1;
        EXPECT_GE(colourDistance(palette[suits[a]], palette[PM_EN_BODY]), 90.0) << a + 1;
    }
}

TEST(GeneratedFiles, TwoRunsWriteTheSameBytes)
{
    std::string again = generateInto("b");
    size_t compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root())) {
        if (!entry.is_regular_file())
            continue;
        std::string relative = std::filesystem::relative(entry.path(), root()).string();
        SCOPED_TRACE(relative);
        EXPECT_EQ(fileBytes(entry.path().string()), fileBytes(again + "/" + relative));
        ++compared;
    }
    EXPECT_EQ(compared, 58u + 7u);
    std::filesystem::remove_all(again);
}

}  // namespace

namespace {

struct Point {
    double x, y, z;
};

Point vertexOf(const ObjFile& obj, int v)
{
    return {obj.positions[3 * v], obj.positions[3 * v + 1], obj.positions[3 * v + 2]};
}

// Whether the ray from o along d meets the triangle a b c (ahead of o); a ray along a shared edge
// counts as meeting both.
bool rayHits(Point o, Point d, Point a, Point b, Point c)
{
    Point e1 = {b.x - a.x, b.y - a.y, b.z - a.z}, e2 = {c.x - a.x, c.y - a.y, c.z - a.z};
    Point p = {d.y * e2.z - d.z * e2.y, d.z * e2.x - d.x * e2.z, d.x * e2.y - d.y * e2.x};
    double det = e1.x * p.x + e1.y * p.y + e1.z * p.z;
    if (std::fabs(det) < 1e-12)
        return false;
    Point t = {o.x - a.x, o.y - a.y, o.z - a.z};
    double u = (t.x * p.x + t.y * p.y + t.z * p.z) / det;
    const double edge = 1e-9;
    if (u < -edge || u > 1.0 + edge)
        return false;
    Point q = {t.y * e1.z - t.z * e1.y, t.z * e1.x - t.x * e1.z, t.x * e1.y - t.y * e1.x};
    double v = (d.x * q.x + d.y * q.y + d.z * q.z) / det;
    if (v < -edge || u + v > 1.0 + edge)
        return false;
    return (e2.x * q.x + e2.y * q.y + e2.z * q.z) / det > 1e-9;
}

bool rayHitsModel(const ObjFile& obj, Point o, Point d)
{
    for (const std::vector<ObjCorner>& face : obj.faces)
        for (size_t k = 1; k + 1 < face.size(); ++k)
            if (rayHits(o, d, vertexOf(obj, face[0].v), vertexOf(obj, face[k].v), vertexOf(obj, face[k + 1].v)))
                return true;
    return false;
}

}  // namespace

// The open exit is lifted 0.2 and pulses up to twice as wide; it may still lie under its block, which is
// always one of the three buildings. At its largest, every point of it is hidden from every direction the
// camera can look from (straight down to a few degrees above the floor, all the way round).
TEST(GeneratedModels, TheOpenExitAtItsLargestStaysInsideEveryBlockThatCanHideIt)
{
    ObjFile exit = model("exit");
    for (const char* blockName : {"b_building", "b_house", "b_dogHouse"}) {
        SCOPED_TRACE(blockName);
        ObjFile block = model(blockName);
        int escapes = 0;
        for (size_t v = 0; v * 3 < exit.positions.size(); ++v) {
            Point p = vertexOf(exit, (int)v);
            Point o = {p.x * 2.0, p.y + 0.2, p.z * 2.0};
            for (int elevation : {5, 30, 60, 90})
                for (int turn = 0; turn < 360; turn += 30) {
                    double e = elevation * M_PI / 180.0, a = turn * M_PI / 180.0;
                    Point d = {std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)};
                    if (!rayHitsModel(block, o, d))
                        ++escapes;
                    if (elevation == 90)
                        break;
                }
        }
        EXPECT_EQ(escapes, 0);
    }
}

// At the start-up camera about four floor texels fall on one pixel and there are no mipmaps, so detail
// finer than that shimmers as the camera moves. What a 5 x 5 texel average removes from the floor's
// brightness must stay faint.
TEST(GeneratedPictures, TheFloorHasNoDetailFinerThanAPixelAtTheStartUpCamera)
{
    BmpFile floor = readBmpStrict(root() + "/textures/floor.bmp");
    ASSERT_EQ(floor.fault, "");
    int w = floor.width, h = floor.height;
    auto brightness = [&](int x, int y) {
        x = (x % w + w) % w;
        y = (y % h + h) % h;
        const unsigned char* p = &floor.bgr[(size_t)(y * w + x) * 3];
        return 0.0722 * p[0] + 0.7152 * p[1] + 0.2126 * p[2];
    };
    double sum = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double mean = 0.0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    mean += brightness(x + dx, y + dy) / 25.0;
            double fine = brightness(x, y) - mean;
            sum += fine * fine;
        }
    double fineRms = std::sqrt(sum / (w * h));
    printf("floor detail finer than 5 texels: %.2f levels RMS\n", fineRms);
    EXPECT_LT(fineRms, 1.5);
}
