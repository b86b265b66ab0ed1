// The OBJ reader: faces, fans, ids, the draw sequence and files it must not trust.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "asset_files.h"
#include "assets/model.h"

namespace {

// Every call emitModel makes, as short text: "B", "E", "T s t", "N x y z", "V x y z".
std::vector<std::string> calls;

// %g keeps whole numbers short, so a coordinate of 1 prints as 1 and the expected strings can be
// written by hand.
std::string number(float v)
{
    char text[32];
    snprintf(text, sizeof text, "%g", v);
    return text;
}

void recBegin() { calls.push_back("B"); }
void recEnd() { calls.push_back("E"); }
void recTexCoord(float s, float t) { calls.push_back("T " + number(s) + " " + number(t)); }
void recNormal(float x, float y, float z) { calls.push_back("N " + number(x) + " " + number(y) + " " + number(z)); }
void recVertex(float x, float y, float z) { calls.push_back("V " + number(x) + " " + number(y) + " " + number(z)); }
// Positional initialisation, so the order has to follow the members of DrawCalls.
const DrawCalls recorder = {recBegin, recEnd, recTexCoord, recNormal, recVertex};

std::vector<std::string> drawn(int id)
{
    // Cleared first, so an id that draws nothing yields an empty vector.
    calls.clear();
    emitModel(id, recorder);
    return calls;
}

// Just the kinds of call: "BTNVTNVTNVE".
std::string callKinds(int id)
{
    std::string kinds;
    for (const std::string& call : drawn(id))
        kinds += call[0];
    return kinds;
}

// Four vertices at x = 1..4, texture coordinates s = 1..4, normals x = 1..4.
const char* const square = "v 1 0 0\nv 2 0 0\nv 3 0 0\nv 4 0 0\n"
                           "vt 1 0\nvt 2 0\nvt 3 0\nvt 4 0\n"
                           "vn 1 0 0\nvn 2 0 0\nvn 3 0 0\nvn 4 0 0\n";

std::vector<int> vertexIndices(const Model* model)
{
    std::vector<int> out;
    for (int f = 0; f < model->faceCount; ++f)
        for (int k = 0; k < 3; ++k)
            out.push_back(model->faces[f].vertex[k]);
    return out;
}

class ModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Models and the id counter are reset so every test's first load gets id 0.
        freeAllModels();
        nextModelId = 0;
    }
    void TearDown() override { freeAllModels(); }

    const Model* load(const std::string& text)
    {
        // Each call writes a new file, m0.obj, m1.obj and so on, so loads inside one test never
        // overwrite each other; the model is looked up by the id loadModel returns.
        int id = loadModel(folder.write("m" + std::to_string(files++) + ".obj", text).c_str());
        return findModel(id);
    }

    ScratchFolder folder;
    int files = 0;
};

TEST_F(ModelTest, OneTriangleWithEverything)
{
    // Comment, object and smoothing lines add nothing; the face's one-based indices become 0, 1
    // and 2.
    const Model* model = load(std::string("# comment\no thing\n") + square + "s off\nf 1/1/1 2/2/2 3/3/3\n");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->vertexCount, 4);
    EXPECT_EQ(model->normalCount, 4);
    EXPECT_EQ(model->texCoordCount, 4);
    ASSERT_EQ(model->faceCount, 1);
    const Face& face = model->faces[0];
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(face.vertex[k], k);
        EXPECT_EQ(face.normal[k], k);
        EXPECT_EQ(face.texCoord[k], k);
    }
    // Each corner draws texture coordinate, normal and vertex in that order, with one begin and
    // one end around the whole model.
    EXPECT_EQ(drawn(model->id), (std::vector<std::string>{"B", "T 1 0", "N 1 0 0", "V 1 0 0", "T 2 0", "N 2 0 0",
                                                          "V 2 0 0", "T 3 0", "N 3 0 0", "V 3 0 0", "E"}));
}

TEST_F(ModelTest, PartsOfACornerGoToTheirOwnArrays)
{
    // The three parts of a corner index separate arrays: 1/2/3 becomes vertex 0, texture 1, normal
    // 2.
    const Model* model = load(std::string(square) + "f 1/2/3 2/3/4 4/1/2\n");
    ASSERT_EQ(model->faceCount, 1);
    const Face& face = model->faces[0];
    EXPECT_EQ(std::vector<int>(face.vertex, face.vertex + 3), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(std::vector<int>(face.texCoord, face.texCoord + 3), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(std::vector<int>(face.normal, face.normal + 3), (std::vector<int>{2, 3, 1}));
}

TEST_F(ModelTest, FansFollowAfterTheFirstTriangleOfEveryFace)
{
    const Model* model = load(std::string(square) + "v 5 0 0\nv 6 0 0\n"
                                                    "f 1/1/1 2/2/2 3/3/3 4/4/4\n"
                                                    "f 2//1 3//1 4//1\n"
                                                    "f 1//1 2//1 3//1 4//1 5//1\n");
    // Quad (0,1,2) and triangle and pentagon (0,1,2) first, then (0,2,3), then (0,2,3), (0,3,4).
    EXPECT_EQ(vertexIndices(model), (std::vector<int>{0, 1, 2, 1, 2, 3, 0, 1, 2, 0, 2, 3, 0, 2, 3, 0, 3, 4}));
    EXPECT_EQ(model->faces[3].normal[2], 3);  // the quad's extra triangle keeps its own normals
}

struct DrawOrder {
    const char* what;
    const char* arrays;
    const char* kinds;
};

TEST_F(ModelTest, CallsPerCornerDependOnWhichArraysExist)
{
    // Every face line names texture 1 and normal 1; where that array is absent, the part is
    // dropped from the draw but the face stays.
    const DrawOrder cases[] = {
        {"both", "vt 0 0\nvn 0 1 0\n", "BTNVTNVTNVE"},
        {"normals only", "vn 0 1 0\n", "BNVNVNVE"},
        {"texture only", "vt 0 0\n", "BTVTVTVE"},
        {"neither", "", "BVVVE"},
    };
    for (const DrawOrder& c : cases) {
        const Model* model = load(std::string("v 0 0 0\nv 1 0 0\nv 0 0 1\n") + c.arrays + "f 1/1/1 2/1/1 3/1/1\n");
        EXPECT_EQ(callKinds(model->id), c.kinds) << c.what;
    }
}

TEST_F(ModelTest, NormalIndicesWithoutNormalLinesAreIgnored)
{
    // Normal indices 7 to 9 point nowhere, yet the face stays because there are no normals to
    // check them against.
    const Model* model = load("v 0 0 0\nv 1 0 0\nv 0 0 1\nf 1/1/7 2/1/8 3/1/9\n");
    ASSERT_EQ(model->faceCount, 1);
    EXPECT_EQ(model->normals, nullptr);
    EXPECT_EQ(callKinds(model->id), "BVVVE");
}

TEST_F(ModelTest, EmptyTexturePartReadsAsTheFirstEntry)
{
    // An empty middle part between the slashes stores 0, the first entry, which square provides.
    const Model* model = load(std::string(square) + "f 1//1 2//1 3//1\n");
    ASSERT_EQ(model->faceCount, 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(model->faces[0].texCoord[k], 0);
        EXPECT_EQ(model->faces[0].normal[k], 0);
    }
}

TEST_F(ModelTest, IdsCountFromZeroAndAreNeverReused)
{
    // Each file is a triangle of one repeated point, so any drawn vertex shows which file an id
    // belongs to.
    int first = loadModel(folder.write("a.obj", "v 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\n").c_str());
    int second = loadModel(folder.write("b.obj", "v 2 2 2\nv 2 2 2\nv 2 2 2\nf 1 2 3\n").c_str());
    int third = loadModel(folder.write("c.obj", "v 3 3 3\nv 3 3 3\nv 3 3 3\nf 1 2 3\n").c_str());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 2);
    EXPECT_EQ(drawn(1)[1], "V 2 2 2");
    // The list starts at the most recently loaded model.
    EXPECT_EQ(modelList->id, 2);  // newest first

    freeAllModels();
    EXPECT_EQ(modelList, nullptr);
    for (int id : {0, 1, 2})
        EXPECT_TRUE(drawn(id).empty()) << id;  // not even a begin
    // freeAllModels leaves the id counter alone, so the next load gets 3.
    EXPECT_EQ(loadModel(folder.path("a.obj").c_str()), 3);
}

struct BadFace {
    const char* what;
    const char* line;
};

TEST_F(ModelTest, FacesNamingEntriesThatDoNotExistAreLeftOut)
{
    const BadFace cases[] = {
        {"vertex 0", "f 0/1/1 2/2/2 3/3/3\n"},
        {"vertex negative", "f -1/1/1 2/2/2 3/3/3\n"},
        {"vertex past the end", "f 1/1/1 2/2/2 5/3/3\n"},
        {"texture past the end", "f 1/1/1 2/9/2 3/3/3\n"},
        {"normal past the end", "f 1/1/1 2/2/2 3/3/5\n"},
        {"normal 0", "f 1/1/0 2/2/2 3/3/3\n"},
        {"texture negative", "f 1/-2/1 2/2/2 3/3/3\n"},
        {"fourth corner of a quad", "f 1/1/1 2/2/2 3/3/3 99/4/4\n"},
        {"huge index", "f 1/1/1 2/2/2 99999999999999999999/3/3\n"},
        {"not a number", "f a/1/1 2/2/2 3/3/3\n"},
    };
    // Each bad line sits between two good faces; whichever part is wrong, the whole line goes,
    // including the quad whose first triangle was valid.
    for (const BadFace& c : cases) {
        // The good faces around the bad one stay, in order.
        const Model* model = load(std::string(square) + "f 1/1/1 2/2/2 3/3/3\n" + c.line + "f 2/2/2 3/3/3 4/4/4\n");
        EXPECT_EQ(vertexIndices(model), (std::vector<int>{0, 1, 2, 1, 2, 3})) << c.what;
        // Two faces of three corners, each with texture coordinate, normal and vertex.
        EXPECT_EQ(callKinds(model->id), "BTNVTNVTNVTNVTNVTNVE") << c.what;
    }
}

struct TokenCount {
    const char* what;
    const char* line;
    std::vector<int> vertices;
};

TEST_F(ModelTest, CornersAreCountedByTokensNotSlashes)
{
    // A face needs three whitespace-separated tokens; slashes inside a token do not make corners,
    // and four tokens fan as 4 3 2 then 4 2 1.
    const TokenCount cases[] = {
        {"no slashes", "f 1 2 3\n", {0, 1, 2}},
        {"one slash each", "f 1/1 2/2 3/3 4/4\n", {0, 1, 2, 0, 2, 3}},
        {"tabs and a trailing blank", "f 1\t2\t3 \n", {0, 1, 2}},
        {"carriage return", "f 1 2 3 \r\n", {0, 1, 2}},
        {"slashes but two tokens", "f 1/1/1/1/1/1/1 2/2/2\n", {}},
        {"two corners", "f 1//1 2//2\n", {}},
        {"nothing", "f \n", {}},
        {"mixed forms", "f 4 3/3 2//2 1/1/1\n", {3, 2, 1, 3, 1, 0}},
        // An index reads as strtol reads it: zeros, a sign, a blank of its own, and what follows ignored.
        {"indices spelt oddly", "f 004 +3 2x \v1\n", {3, 2, 1, 3, 1, 0}},
        {"a billion is too far", "f 1 2 1000000000\n", {}},
        {"past a billion is no number", "f 1 2 99999999999 3\n", {}},
        {"zero and negative", "f 0 1 2\nf -1 1 2\n", {}},
    };
    for (const TokenCount& c : cases) {
        // square has four vertices, so only indices 1 to 4 are in range.
        const Model* model = load(std::string(square) + c.line);
        EXPECT_EQ(vertexIndices(model), c.vertices) << c.what;
    }
}

TEST_F(ModelTest, MalformedNumbersReadAsZero)
{
    // A line's scan stops at its first non-number and leaves the rest 0; values that are not
    // finite floats, such as nan, inf and 1e40, become 0, while later numbers on the line still
    // count.
    const Model* model = load("v 1 abc 3\nv nan inf -inf\nv 7\nvt x 0.5\nvn 1e40 2 3\nf 1/1/1 2/1/1 3/1/1\n");
    std::vector<float> v(model->vertices, model->vertices + 9);
    // The third line gives only x, so its y and z stay 0.
    EXPECT_EQ(v, (std::vector<float>{1, 0, 0, 0, 0, 0, 7, 0, 0}));
    EXPECT_EQ(model->texCoords[0], 0.0f);
    EXPECT_EQ(model->texCoords[1], 0.0f);  // the scan stopped at x
    EXPECT_EQ(model->normals[0], 0.0f);    // 1e40 is not a float
    EXPECT_EQ(model->normals[1], 2.0f);
}

// Every number reads as sscanf's "%f%f%f" reads the line, bit for bit: plain decimals, odd spellings, and
// numbers run together with other characters, where the scan stops and the rest stay 0.
TEST_F(ModelTest, NumbersReadExactlyAsAScanReadsThem)
{
    const char* const odd[] = {
        " 0.1 -2.5e-3 +7", "\t1.\v.5\f-.25\r", "3.14159265358979 1e-45 -1e-46", "1e+ 2 3", "1e5x 2 3",
        "1.5.3 4 5", "- 1 2", "+-1 2 3", ".e1 2 3", "0x1p3 2 3", "nan(1) 2 3", "infinity -INF 4", "1,5 2 3",
        "12e 3 4", "1e-5e 2 3", "7 8", "   ", "1 2 3 4 5", "99999999999999999999 1E38 -3.4028236e38",
        "0.000000000000000000000000000000000000000000001 2 3", "16777216 16777217 -16777215.5",
        "1e10 1e-10 1e11", "0.0000000001 -0.00000000001 1.5e-9", "-0 +0.0 -0e5", "123456.7e-3 0.1e+2 5E-1"};
    std::vector<std::string> lines(odd, odd + sizeof odd / sizeof *odd);
    // And many plain ones: one to ten digits, a point anywhere, signs, exponents either side of the short range.
    uint32_t seed = 12345;
    // A fixed seed gives the same 3000 lines on every run; next(n) returns a value below n.
    auto next = [&seed](uint32_t n) { return (seed = seed * 1103515245u + 12345u) / 65536 % n; };
    for (int i = 0; i < 3000; ++i) {
        std::string line;
        for (int k = 0; k < 3; ++k) {
            std::string number = next(3) == 0 ? "-" : "";
            // point can equal digits or digits + 1, which places no point; digits 3 with point 1
            // gives, say, 4.07.
            int digits = 1 + next(10), point = next(digits + 2);
            for (int d = 0; d < digits; ++d)
                number += (d == point ? "." : "") + std::to_string(next(10));
            if (next(4) == 0)
                number += "e" + std::to_string((int)next(27) - 13);
            line += " " + number;
        }
        lines.push_back(line);
    }
    std::string text;
    for (const std::string& line : lines)
        text += "v " + line + "\n";
    const Model* model = load(text);
    ASSERT_EQ(model->vertexCount, (int)lines.size());
    for (int i = 0; i < model->vertexCount; ++i) {
        float expected[3] = {0.0f, 0.0f, 0.0f};
        // The expectation is sscanf's own reading of the same text; fields it does not reach keep
        // their 0.
        sscanf(lines[i].c_str(), "%f%f%f", &expected[0], &expected[1], &expected[2]);
        for (int k = 0; k < 3; ++k) {
            // Infinities and NaN become 0, as the loader stores them.
            float want = std::isfinite(expected[k]) ? expected[k] : 0.0f;
            // memcmp compares bits, so -0 must stay -0 and no rounding difference passes.
            EXPECT_EQ(memcmp(&model->vertices[3 * i + k], &want, sizeof want), 0)
                << "v " << lines[i] << " number " << k << ": " << model->vertices[3 * i + k] << " against " << want;
        }
    }
}

TEST_F(ModelTest, LongLinesAreReadWhole)
{
    // A comment whose tail past 255 characters looks like a vertex stays a comment.
    std::string comment = "#" + std::string(254, 'x') + "v 9 9 9\n";
    // Sixty corners cycling through vertices 1 to 4 make a fan of 58 triangles.
    std::string face = "f";
    for (int i = 0; i < 60; ++i)
        face += " " + std::to_string(i % 4 + 1) + "/" + std::to_string(i % 4 + 1) + "/1";
    const Model* model = load(std::string(square) + comment + face + "\n");
    // Still four: the long run of x did not split the comment into a vertex line.
    EXPECT_EQ(model->vertexCount, 4);
    EXPECT_EQ(model->faceCount, 58);
}

TEST_F(ModelTest, LinesOfOtherKindsAreIgnored)
{
    // Only exact keywords count: vp, vertex and fo are skipped, while v and vt lines with extra
    // numbers still count.
    const Model* model = load("mtllib a.mtl\nusemtl b\ng grp\nvp 1 2 3\nv 1 2 3 4\nv 1 2 3\nvertex 5\nv 4 5 6\n"
                              "vt 1 2 3\nfo 1 2 3\nf 1 2 3\n");
    EXPECT_EQ(model->vertexCount, 3);
    EXPECT_EQ(model->texCoordCount, 1);
    EXPECT_EQ(model->faceCount, 1);
    EXPECT_EQ(model->vertices[3], 1.0f);
}

TEST(LoadModelDeathTest, MissingFileEndsStartUpWithStatusOne)
{
    // Redirected so the exit message printed to stdout reaches the stderr EXPECT_EXIT reads.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            loadModel("/nonexistent/kabumi/wall.obj");
        },
        testing::ExitedWithCode(1), "^Cannot open model file: /nonexistent/kabumi/wall.obj\n$");
}

}  // namespace
