// The scene's view volume against a projection worked out by hand: points on screen are in, balls that
// reach the screen are in, and what lies clearly off it is out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/view_volume.h"
#include "support/world_fixture.h"
#include "world/camera.h"

namespace {

// Where a world point lands: NDC x and y of the square viewport, and its distance in front of the eye.
struct Projected {
    double x, y, depth;
};

// Centre on the pivot, turn by yaw, tilt by pitch, push back; then the perspective division.
Projected project(double px, double py, double pz)
{
    double x = px - camera.targetX, y = py - 0.25, z = pz - camera.targetZ;
    double yaw = camera.yaw * M_PI / 180.0, pitch = camera.pitch * M_PI / 180.0;
    double x1 = x * std::cos(yaw) + z * std::sin(yaw);
    double z1 = -x * std::sin(yaw) + z * std::cos(yaw);
    double y2 = y * std::cos(pitch) - z1 * std::sin(pitch);
    double z2 = y * std::sin(pitch) + z1 * std::cos(pitch) + camera.distance * 0.1;
    double f = 1.0 / std::tan(camera.fov * M_PI / 360.0);
    return Projected{f * x1 / -z2, f * y2 / -z2, -z2};
}

struct CameraCase {
    double targetX, targetZ;
    int yaw, pitch, distance;
    double fov;
};

const CameraCase cameras[] = {
    {1.5, 2.5, 0, 80, -200, 90.0}, {30.5, 30.5, 25, 45, -120, 60.0}, {10.0, 6.5, -40, 3, -20, 90.0},
    {5.5, 40.5, 40, 90, -400, 30.0}, {20.5, 20.5, -10, 60, -60, 150.0},
};

const Viewport view{0, 0, 600};
const PixelBox boxes[] = {{0, 0, 600, 600}, {16, 96, 568, 472}};

}  // namespace

TEST(ViewVolume, PointsOnScreenAreInAndPointsClearlyOffAreOut)
{
    for (const CameraCase& c : cameras)
        for (const PixelBox& box : boxes) {
            resetWorld();
            camera.targetX = c.targetX, camera.targetZ = c.targetZ;
            camera.yaw = c.yaw, camera.pitch = c.pitch, camera.distance = c.distance, camera.fov = c.fov;
            ViewVolume volume = worldViewVolume(view, box);
            double left = box.x / 300.0 - 1.0, right = (box.x + box.width) / 300.0 - 1.0;
            double bottom = box.y / 300.0 - 1.0, top = (box.y + box.height) / 300.0 - 1.0;
            int in = 0, out = 0;
            for (double x = c.targetX - 80.0; x <= c.targetX + 80.0; x += 1.25)
                for (double z = c.targetZ - 80.0; z <= c.targetZ + 80.0; z += 1.25)
                    for (double y : {0.0, 1.5}) {
                        Projected p = project(x, y, z);
                        std::string where = "camera at " + std::to_string(c.targetX) + "," + std::to_string(c.targetZ) +
                                            " fov " + std::to_string(c.fov) + ", box " + std::to_string(box.x) +
                                            "; point " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z);
                        bool onScreen = p.depth > 0.1 && p.depth < 200.0 && p.x >= left && p.x <= right &&
                                        p.y >= bottom && p.y <= top;
                        double slack = 0.1;
                        bool clearlyOff = p.depth > 0.2 && p.depth < 190.0 &&
                                          (p.x < left - slack || p.x > right + slack || p.y < bottom - slack || p.y > top + slack);
                        if (onScreen) {
                            ++in;
                            EXPECT_TRUE(ballInView(volume, x, y, z, 0.0)) << where;
                            // A ball of any size about a point near this one reaches the screen too.
                            EXPECT_TRUE(ballInView(volume, x + 3.0, y + 4.0, z, 5.0)) << where;
                            EXPECT_TRUE(ballInView(volume, x - 0.6, y, z + 0.8, 1.0)) << where;
                        } else if (clearlyOff && p.depth > 0.0) {
                            ++out;
                            EXPECT_FALSE(ballInView(volume, x, y, z, 0.0)) << where;
                        }
                    }
            // Both kinds were met: the volume is neither everything nor nothing.
            EXPECT_GT(in, 50);
            EXPECT_GT(out, 50);
        }
    resetWorld();
}

TEST(ViewVolume, PointsBehindTheEyeAndBeyondTheFarPlaneAreOut)
{
    resetWorld();
    camera.targetX = 10.0, camera.targetZ = 10.0, camera.pitch = 3, camera.distance = -20;
    ViewVolume volume = worldViewVolume(view, boxes[0]);
    // Pitch 3 looks almost level towards -z from 2 units on the +z side: behind is +z, far is -z.
    EXPECT_TRUE(ballInView(volume, 10.0, 0.25, 0.0, 0.0));
    EXPECT_FALSE(ballInView(volume, 10.0, 0.25, 20.0, 0.0));
    EXPECT_FALSE(ballInView(volume, 10.0, 0.25, -300.0, 0.0));
    EXPECT_TRUE(ballInView(volume, 10.0, 0.25, -300.0, 120.0));
    resetWorld();
}
