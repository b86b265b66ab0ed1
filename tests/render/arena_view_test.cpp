// The arena camera: every corner of the arena inside the scene's box, no nearer pose that would do, the
// written angle kept unless the eye would go too far, and the rules' camera record never touched.
#include <gtest/gtest.h>

#include <cmath>

#include "input/camera_choice.h"
#include "render/arena_view.h"
#include "support/world_fixture.h"
#include "world/battle.h"
#include "world/camera.h"
#include "world/state_hash.h"
#include "world/world.h"

namespace {

struct Ndc {
    double x, y, w;
};

// Where a world point lands through a pose, worked out by hand as glRotatef and gluPerspective turn it.
Ndc project(const CameraPose& pose, double px, double py, double pz)
{
    double x = px - pose.targetX, y = py - 0.25, z = pz - pose.targetZ;
    double yaw = pose.yaw * M_PI / 180.0, pitch = pose.pitch * M_PI / 180.0;
    double x1 = x * std::cos(yaw) + z * std::sin(yaw), z1 = -x * std::sin(yaw) + z * std::cos(yaw);
    double y2 = y * std::cos(pitch) - z1 * std::sin(pitch);
    double z2 = y * std::sin(pitch) + z1 * std::cos(pitch) + pose.offset;
    double f = 1.0 / std::tan(pose.fov * M_PI / 360.0);
    return Ndc{f * x1 / -z2, f * y2 / -z2, -z2};
}

struct Box {
    double left, right, bottom, top;
};

// Whether every corner of the bounds, walls a cell high, lands inside the box in front of the eye.
bool shows(const CameraPose& pose, const ArenaBounds& b, const Box& box)
{
    for (double x : {b.minX, b.maxX})
        for (double z : {b.minZ, b.maxZ})
            for (double y : {0.0, 1.0}) {
                Ndc p = project(pose, x, y, z);
                if (p.w <= 0.0 || p.x < box.left - 1e-9 || p.x > box.right + 1e-9 || p.y < box.bottom - 1e-9 ||
                    p.y > box.top + 1e-9)
                    return false;
            }
    return true;
}

struct FitCase {
    ArenaBounds bounds;
    double pitch, yaw, fov;
    Box box;
};

// The game's panel window, the whole square, a long arena, a turned and tilted camera, a narrow lens.
const Box PANEL_WINDOW = {-0.9609, 0.9609, -0.6484, 0.8359};
const FitCase fits[] = {
    {{false, 0.5, 19.5, 0.5, 15.5}, 80, 0, 90, PANEL_WINDOW},
    {{false, 0.5, 19.5, 0.5, 15.5}, 80, 0, 90, {-1, 1, -1, 1}},
    {{false, -3.5, 60.5, 10.5, 20.5}, 80, 0, 90, PANEL_WINDOW},
    {{false, 0.5, 31.5, 0.5, 31.5}, 45, 30, 90, PANEL_WINDOW},
    {{false, 0.5, 15.5, 0.5, 11.5}, 60, -40, 40, PANEL_WINDOW},
    {{false, 0.5, 1.5, 0.5, 1.5}, 90, 0, 90, PANEL_WINDOW},
};

}  // namespace

TEST(ArenaCamera, ShowsEveryCornerAndNoNearerEyeWould)
{
    for (const FitCase& c : fits) {
        SCOPED_TRACE(testing::Message() << c.bounds.maxX << "x" << c.bounds.maxZ << " pitch " << c.pitch << " yaw "
                                        << c.yaw << " fov " << c.fov);
        CameraPose pose = fitArena(c.bounds, c.pitch, c.yaw, c.fov, c.box.left, c.box.right, c.box.bottom, c.box.top);
        EXPECT_EQ(pose.pitch, c.pitch);
        EXPECT_EQ(pose.yaw, c.yaw);
        EXPECT_EQ(pose.fov, c.fov);
        EXPECT_TRUE(shows(pose, c.bounds, c.box));
        // A tenth nearer, from wherever it looks, something falls outside: try targets around the one chosen.
        bool nearerFits = false;
        for (double dx = -3.0; dx <= 3.0; dx += 0.25)
            for (double dz = -3.0; dz <= 3.0; dz += 0.25) {
                CameraPose nearer = pose;
                nearer.offset = pose.offset * 0.9;
                nearer.targetX += dx, nearer.targetZ += dz;
                nearerFits = nearerFits || shows(nearer, c.bounds, c.box);
            }
        EXPECT_FALSE(nearerFits);
    }
}

TEST(ArenaCamera, LeansTowardsStraightDownOnlyWhenTheEyeWouldGoTooFar)
{
    const ArenaBounds small = {false, 0.5, 15.5, 0.5, 11.5}, huge = {false, 0.5, 80.5, 0.5, 60.5};
    CameraPose kept = fitArena(small, 30, 0, 90, -1, 1, -1, 1);
    EXPECT_EQ(kept.pitch, 30.0);
    EXPECT_LE(-kept.offset, MAX_ARENA_DISTANCE);
    CameraPose leaning = fitArena(huge, 3, 0, 90, -1, 1, -1, 1);
    EXPECT_GT(leaning.pitch, 3.0);
    EXPECT_LT(leaning.pitch, 90.0);
    EXPECT_TRUE(shows(leaning, huge, {-1, 1, -1, 1}));
    // One degree less would have needed the eye farther than allowed.
    CameraPose lessLean = fitArena(huge, leaning.pitch - 1.0, 0, 90, -1, 1, -1, 1);
    EXPECT_EQ(lessLean.pitch, leaning.pitch);
}

TEST(ArenaCamera, FollowsTheCameraRecordUntilChosenAndNeverWritesIt)
{
    resetWorld();
    twoPlayerMode = true;
    loadMapText("WWWWWWW\nWP   pW\nW W W W\nW     W\nWWWWWWW\n");
    CameraChoice saved = cameraChoice;
    const Viewport view{0, 0, 600};
    const PixelBox scene{12, 97, 576, 445};
    cameraChoice = CameraChoice{false, true};
    uint64_t before = worldStateHash();
    CameraPose follow = shownPose(view, scene);
    EXPECT_EQ(follow.offset, camera.distance * 0.1);
    EXPECT_EQ(follow.pitch, camera.pitch);
    EXPECT_EQ(follow.targetX, camera.targetX);
    cameraChoice.arenaInGames = true;
    CameraPose arena = shownPose(view, scene);
    EXPECT_EQ(worldStateHash(), before);
    EXPECT_EQ(arena.pitch, camera.pitch);
    ArenaBounds b = arenaBounds();
    EXPECT_EQ(b.minX, 0.0);
    EXPECT_EQ(b.maxX, 7.0);
    EXPECT_EQ(b.maxZ, 5.0);
    // Both players stand inside the picture, and the walls with them.
    for (const Actor* a : {&player1, &player2}) {
        Ndc p = project(arena, a->x, 0.5, a->z);
        EXPECT_GT(p.x, 12 / 300.0 - 1.0);
        EXPECT_LT(p.x, 588 / 300.0 - 1.0);
    }
    // Battle keeps its own choice: on at first.
    battleMode = true;
    EXPECT_TRUE(arenaCameraOn());
    cameraChoice.arenaInGames = false;
    EXPECT_TRUE(arenaCameraOn());
    battleMode = false;
    EXPECT_FALSE(arenaCameraOn());
    cameraChoice = saved;
    resetWorld();
}
