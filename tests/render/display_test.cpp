// The display callback: viewport, both projections, the orbit camera and the order of the passes.
#include <GL/gl.h>

#include <cmath>

#include "render/draw_fixture.h"
#include "render/gl_recorder.h"
#include "render/render.h"
#include "render/window.h"
#include "world/camera.h"
#include "world/world.h"

namespace {

// The model-view matrix the scene was drawn with: the one current at the floor's list call.
const float* worldMatrix()
{
    // Kept after return: the caller reads the matrix the pointer leads to.
    static std::vector<GlCall> floors;
    floors = callsOf(FLOOR);
    EXPECT_EQ(floors.size(), 1u);
    return floors.empty() ? nullptr : floors[0].modelView;
}

// The camera's transform worked out by hand: centre on the pivot, turn by yaw, tilt by pitch, push back.
Vec3 expectedEye(Vec3 p)
{
    double x = p.x - camera.targetX, y = p.y - 0.25, z = p.z - camera.targetZ;
    double yaw = camera.yaw * M_PI / 180.0, pitch = camera.pitch * M_PI / 180.0;
    double x1 = x * std::cos(yaw) + z * std::sin(yaw);
    double z1 = -x * std::sin(yaw) + z * std::cos(yaw);
    double y2 = y * std::cos(pitch) - z1 * std::sin(pitch);
    double z2 = y * std::sin(pitch) + z1 * std::cos(pitch);
    return Vec3{x1, y2, z2 + camera.distance * 0.1};
}

}  // namespace

TEST_F(DrawTest, DisplayUsesTheCentredSquareOfTheWindow)
{
    struct Case {
        int width, height, x, y, size;
    } cases[] = {{800, 600, 100, 0, 600}, {600, 800, 0, 100, 600}, {601, 600, 0, 0, 600}};
    for (const Case& c : cases) {
        clearGlCalls();
        reshape(c.width, c.height);
        display();
        int at = findOp("viewport");
        ASSERT_GE(at, 0);
        EXPECT_EQ(glCalls[at].args[0], c.x);
        EXPECT_EQ(glCalls[at].args[1], c.y);
        EXPECT_EQ(glCalls[at].args[2], c.size);
        EXPECT_EQ(glCalls[at].args[3], c.size);
        // One viewport serves both passes.
        EXPECT_EQ(findOp("viewport", at + 1), -1);
    }
    reshape(600, 600);
}

// Outside the square view the window is cleared dark, and only there; a square window has nothing outside. The
// clear colour the bars found (white as the catalogue sets it, or any other) is the one they leave.
TEST_F(DrawTest, OnlyTheBarsBesideTheViewAreDark)
{
    struct Case {
        int width, height;
        std::vector<std::vector<double>> bars;
        std::vector<double> found;
    } cases[] = {{800, 600, {{0, 0, 100, 600}, {700, 0, 100, 600}}, {1, 1, 1, 1}},
                 {600, 801, {{0, 0, 600, 100}, {0, 700, 600, 101}}, {1, 1, 1, 1}},
                 {601, 600, {{600, 0, 1, 600}}, {1, 1, 1, 1}},
                 {800, 600, {{0, 0, 100, 600}, {700, 0, 100, 600}}, {0.25, 0.5, 0.75, 1}},
                 {600, 600, {}, {1, 1, 1, 1}}};
    for (const Case& c : cases) {
        glClearColor((float)c.found[0], (float)c.found[1], (float)c.found[2], (float)c.found[3]);
        clearGlCalls();
        reshape(c.width, c.height);
        display();
        int viewport = findOp("viewport");
        std::vector<std::vector<double>> bars;
        for (int at = findOp("scissor"); at >= 0 && at < viewport; at = findOp("scissor", at + 1)) {
            ASSERT_EQ(glCalls[at + 1].op, "clear");
            EXPECT_EQ((unsigned)glCalls[at + 1].args[0], (unsigned)GL_COLOR_BUFFER_BIT);
            bars.push_back(std::vector<double>(glCalls[at].args, glCalls[at].args + 4));
        }
        EXPECT_EQ(bars, c.bars) << c.width << "x" << c.height;
        int dark = findOp("clearColour");
        if (c.bars.empty()) {
            EXPECT_LT(dark, 0) << "the clear colour stays white";
            continue;
        }
        ASSERT_GE(dark, 0);
        EXPECT_LT(glCalls[dark].args[0] + glCalls[dark].args[1] + glCalls[dark].args[2], 0.5) << "dark";
        int white = findOp("clearColour", dark + 1);
        ASSERT_GT(white, dark);
        ASSERT_LT(white, viewport);
        EXPECT_EQ(std::vector<double>(glCalls[white].args, glCalls[white].args + 4), c.found)
            << "the colour found again for the next frame's view";
        EXPECT_EQ(glCalls[findOp("disable", white)].args[0], GL_SCISSOR_TEST);
    }
    reshape(600, 600);
}

TEST_F(DrawTest, DisplayRunsItsPassesInOrder)
{
    camera.fov = 35.0;
    display();
    int firstClear = findOp("clear");
    ASSERT_EQ(firstClear, 0);
    EXPECT_EQ((unsigned)glCalls[0].args[0], (unsigned)(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));

    int worldProjection = findOp("perspective");
    ASSERT_GE(worldProjection, 0);
    EXPECT_EQ(glCalls[worldProjection].args[0], 35.0);
    EXPECT_EQ(glCalls[worldProjection].args[1], 1.0);
    EXPECT_EQ(glCalls[worldProjection].args[2], 0.1);
    EXPECT_EQ(glCalls[worldProjection].args[3], 200.0);

    // The depth clear comes after the last scene model and before the panel.
    int depthClear = findOp("clear", firstClear + 1);
    ASSERT_GT(depthClear, worldProjection);
    EXPECT_EQ((unsigned)glCalls[depthClear].args[0], (unsigned)GL_DEPTH_BUFFER_BIT);
    for (int i = 0; i < depthClear; ++i)
        EXPECT_NE(glCalls[i].list, UI);
    // The sky mask's pop is the scene's last matrix operation; only the end of its clipping may follow.
    int beforeClear = depthClear - 1;
    while (beforeClear > 0 && glCalls[beforeClear].op == "disable")
        --beforeClear;
    EXPECT_EQ(glCalls[beforeClear].op, "pop");
    bool skyMaskBeforeClear = false;
    for (int i = 0; i < depthClear; ++i)
        skyMaskBeforeClear |= glCalls[i].op == "call" && glCalls[i].list == SKY + 1;
    EXPECT_TRUE(skyMaskBeforeClear);

    int hudProjection = findOp("perspective", depthClear);
    ASSERT_GT(hudProjection, depthClear);
    EXPECT_EQ(glCalls[hudProjection].args[0], 90.0);
    EXPECT_EQ(glCalls[hudProjection].args[1], 1.0);
    EXPECT_EQ(glCalls[hudProjection].args[2], 0.001);
    EXPECT_EQ(glCalls[hudProjection].args[3], 0.1);
    EXPECT_EQ(callsOf(UI).size(), 1u);

    int swap = findOp("swap");
    EXPECT_EQ(swap, (int)glCalls.size() - 1);
    EXPECT_EQ(findOp("clear", depthClear + 1), -1);
}

TEST_F(DrawTest, CameraOrbitsThePivotAboveTheTarget)
{
    struct Case {
        double targetX, targetZ;
        int yaw, pitch, distance;
    } cases[] = {
        {-50.0, -50.0, 0, 80, -200}, {5.5, 7.5, 0, 80, -200}, {5.5, 7.5, 30, 80, -200},
        {2.25, 9.75, -40, 3, -20},   {12.5, 1.5, 40, 90, -400},
    };
    for (const Case& c : cases) {
        clearGlCalls();
        camera.targetX = c.targetX;
        camera.targetZ = c.targetZ;
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        camera.distance = c.distance;
        display();
        const float* m = worldMatrix();
        ASSERT_NE(m, nullptr);
        Vec3 pivot{c.targetX, 0.25, c.targetZ};
        // The pivot lies straight ahead of the eye, -distance/10 away.
        EXPECT_NEAR_VEC(toEye(m, pivot), (Vec3{0.0, 0.0, c.distance * 0.1}));
        for (Vec3 offset : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}, Vec3{-3, 0, 2}}) {
            Vec3 p{pivot.x + offset.x, pivot.y + offset.y, pivot.z + offset.z};
            EXPECT_NEAR_VEC(toEye(m, p), expectedEye(p));
        }
    }
}

TEST_F(DrawTest, InitialCameraSeesThePivotFromHighAboveAndALittleTowardsPlusZ)
{
    camera.targetX = 4.5;
    camera.targetZ = 4.5;
    display();
    const float* m = worldMatrix();
    ASSERT_NE(m, nullptr);
    // The eye sits about 19.7 above the pivot and 3.5 towards +z: that point maps to the eye itself.
    double rise = 20.0 * std::sin(80.0 * M_PI / 180.0), back = 20.0 * std::cos(80.0 * M_PI / 180.0);
    Vec3 eye = toEye(m, Vec3{4.5, 0.25 + rise, 4.5 + back});
    EXPECT_NEAR(eye.x, 0.0, 1e-3);
    EXPECT_NEAR(eye.y, 0.0, 1e-3);
    EXPECT_NEAR(eye.z, 0.0, 1e-3);
    // A positive yaw swings the eye towards -x: a point on the -x side comes nearer.
    clearGlCalls();
    camera.yaw = 30;
    display();
    m = worldMatrix();
    ASSERT_NE(m, nullptr);
    EXPECT_GT(toEye(m, Vec3{2.5, 0.25, 4.5}).z, toEye(m, Vec3{6.5, 0.25, 4.5}).z);
}
