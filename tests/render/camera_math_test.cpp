// The square viewport and the mouse drags of the orbit camera.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <vector>

#include "render/render.h"
#include "support/world_fixture.h"
#include "world/camera.h"

// Each case takes the shorter side as the size and offsets by half the longer side minus half the
// size, each half truncated on its own: 1x1000 gives y = 500 - 0 = 500, not 499, and 799x600 gives
// x = 399 - 300 = 99.
TEST(SquareViewport, LargestCentredSquareWithTruncatedHalves)
{
    struct Case {
        int width, height, x, y, size;
    } cases[] = {
        {600, 600, 0, 0, 600},   {800, 600, 100, 0, 600}, {600, 800, 0, 100, 600},
        {601, 600, 0, 0, 600},   {600, 601, 0, 0, 600},   {799, 600, 99, 0, 600},
        {600, 799, 0, 99, 600},  {1, 1000, 0, 500, 1},    {1000, 1, 500, 0, 1},
        {0, 0, 0, 0, 0},
    };
    // The window size goes out with each expectation, so a failing row can be told apart.
    for (const Case& c : cases) {
        Viewport v = squareViewport(c.width, c.height);
        EXPECT_EQ(v.x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(v.y, c.y) << c.width << "x" << c.height;
        EXPECT_EQ(v.size, c.size) << c.width << "x" << c.height;
    }
}

namespace {

// The kinds of recorded event: a press, a release, or a motion with no button.
enum Kind { DOWN, UP, MOVE };
struct MouseEvent {
    Kind kind;
    int button;
    int x, y;
};

const int L = GLUT_LEFT_BUTTON, M = GLUT_MIDDLE_BUTTON, R = GLUT_RIGHT_BUTTON;
const int WU = 3, WD = 4;  // the wheel, as GLUT reports it

// Replays the events in order through the callbacks GLUT would call. A motion ignores its button
// field. A press or release passes its button number unchanged, so the wheel numbers arrive as
// ordinary presses.
void play(const std::vector<MouseEvent>& events)
{
    for (const MouseEvent& e : events) {
        if (e.kind == MOVE)
            mouseMotion(e.x, e.y);
        else
            mouseButton(e.button, e.kind == DOWN ? GLUT_DOWN : GLUT_UP, e.x, e.y);
    }
}

}  // namespace

// From the reset pose (yaw 0, pitch 80, distance -200), a left drag sets yaw to its base plus the
// x moved, clamped to -40..40, and pitch to its base plus the y moved, clamped to 3..90; 400 to
// 324 gives 80 - 76 = 4. A middle drag sets distance to its base plus the y moved, clamped to
// -400..-20. Each wheel notch moves the distance 20 and shifts the base with it, so +30, a notch,
// then +10 more ends at -200 + 30 + 20 + 10 = -140.
TEST(MouseDrag, TurnsTiltsAndZoomsWithinBounds)
{
    struct Case {
        const char* name;
        std::vector<MouseEvent> events;
        int yaw, pitch, distance;
    } cases[] = {
        {"no events", {}, 0, 80, -200},
        {"left drag right 25", {{DOWN, L, 300, 300}, {MOVE, 0, 325, 300}}, 25, 80, -200},
        {"left drag right 500 stops at 40", {{DOWN, L, 0, 300}, {MOVE, 0, 500, 300}}, 40, 80, -200},
        {"left drag left 500 stops at -40", {{DOWN, L, 600, 300}, {MOVE, 0, 100, 300}}, -40, 80, -200},
        {"left drag up 200 stops at 3", {{DOWN, L, 300, 400}, {MOVE, 0, 300, 200}}, 0, 3, -200},
        {"pitch 4 is kept", {{DOWN, L, 300, 400}, {MOVE, 0, 300, 324}}, 0, 4, -200},
        {"pitch 3 is kept", {{DOWN, L, 300, 400}, {MOVE, 0, 300, 323}}, 0, 3, -200},
        {"left drag down stops at 90", {{DOWN, L, 300, 100}, {MOVE, 0, 300, 200}}, 0, 90, -200},
        {"moving down tilts steeper", {{DOWN, L, 300, 100}, {MOVE, 0, 300, 105}}, 0, 85, -200},
        {"two left drags of 10 add up",
         {{DOWN, L, 100, 100}, {MOVE, 0, 110, 100}, {UP, L, 110, 100},
          {DOWN, L, 200, 200}, {MOVE, 0, 210, 200}, {UP, L, 210, 200}},
         20, 80, -200},
        {"a clamped value is the one kept",
         {{DOWN, L, 0, 100}, {MOVE, 0, 500, 100}, {UP, L, 500, 100},
          {DOWN, L, 300, 100}, {MOVE, 0, 290, 100}},
         30, 80, -200},
        {"middle drag down 1000 stops at -20", {{DOWN, M, 0, 0}, {MOVE, 0, 0, 1000}}, 0, 80, -20},
        {"middle drag up 1000 stops at -400", {{DOWN, M, 0, 1000}, {MOVE, 0, 0, 0}}, 0, 80, -400},
        {"middle drag down 30", {{DOWN, M, 50, 50}, {MOVE, 0, 90, 80}}, 0, 80, -170},
        {"two middle drags add up",
         {{DOWN, M, 0, 0}, {MOVE, 0, 0, 30}, {UP, M, 0, 30}, {DOWN, M, 0, 100}, {MOVE, 0, 0, 130}},
         0, 80, -140},
        {"right drag changes nothing", {{DOWN, R, 0, 0}, {MOVE, 0, 300, 300}, {UP, R, 300, 300}}, 0, 80, -200},
        {"a right press ends a left drag",
         {{DOWN, L, 0, 0}, {MOVE, 0, 10, 0}, {DOWN, R, 10, 0}, {MOVE, 0, 30, 0}}, 10, 80, -200},
        {"middle press during a left drag switches to zoom",
         {{DOWN, L, 100, 100}, {MOVE, 0, 105, 100}, {DOWN, M, 105, 100}, {MOVE, 0, 150, 150}}, 5, 80, -150},
        {"after a middle press and release the left drag is over",
         {{DOWN, L, 100, 100}, {DOWN, M, 100, 100}, {UP, M, 100, 100}, {MOVE, 0, 130, 130}}, 0, 80, -200},
        {"motion without a press changes nothing", {{MOVE, 0, 500, 500}}, 0, 80, -200},
        {"release without a press keeps the values", {{UP, L, 500, 500}, {UP, M, 1, 1}}, 0, 80, -200},
        {"a wheel notch up comes a step nearer", {{DOWN, WU, 0, 0}, {UP, WU, 0, 0}}, 0, 80, -180},
        {"a wheel notch down goes a step away", {{DOWN, WD, 0, 0}, {UP, WD, 0, 0}}, 0, 80, -220},
        {"the wheel stops at -20", std::vector<MouseEvent>(12, {DOWN, WU, 0, 0}), 0, 80, -20},
        {"the wheel stops at -400", std::vector<MouseEvent>(11, {DOWN, WD, 0, 0}), 0, 80, -400},
        {"the wheel leaves a left drag going",
         {{DOWN, L, 100, 100}, {MOVE, 0, 110, 100}, {DOWN, WU, 110, 100}, {UP, WU, 110, 100}, {MOVE, 0, 120, 100}},
         20, 80, -180},
        {"a middle drag goes on from the wheel's distance",
         {{DOWN, M, 0, 0}, {MOVE, 0, 0, 30}, {DOWN, WU, 0, 30}, {UP, WU, 0, 30}, {MOVE, 0, 0, 40}}, 0, 80, -140},
        {"a middle drag after the wheel starts from there",
         {{DOWN, WD, 0, 0}, {UP, WD, 0, 0}, {DOWN, M, 0, 0}, {MOVE, 0, 0, 10}}, 0, 80, -210},
    };
    // Resetting first gives each case the starting pose and no drag left over from the case
    // before.
    for (const Case& c : cases) {
        resetWorld();
        play(c.events);
        EXPECT_EQ(camera.yaw, c.yaw) << c.name;
        EXPECT_EQ(camera.pitch, c.pitch) << c.name;
        EXPECT_EQ(camera.distance, c.distance) << c.name;
    }
}

// While a left drag is held, the shown values change but the bases and drag mode keep their
// press-time values. Only the release copies the shown yaw 20 and pitch 70 into the bases and sets
// the drag mode back to 0.
TEST(MouseDrag, BasesMoveOnlyWhenTheButtonGoesUp)
{
    resetWorld();
    play({{DOWN, L, 100, 100}, {MOVE, 0, 120, 90}});
    EXPECT_EQ(camera.yawBase, 0);
    EXPECT_EQ(camera.pitchBase, 80);
    EXPECT_EQ(camera.dragMode, 1);
    play({{UP, L, 120, 90}});
    EXPECT_EQ(camera.yawBase, 20);
    EXPECT_EQ(camera.pitchBase, 70);
    EXPECT_EQ(camera.dragMode, 0);
    play({{DOWN, M, 0, 0}, {MOVE, 0, 0, 40}});
    EXPECT_EQ(camera.distanceBase, -200);
    // The middle release commits its value the same way: -200 + 40 = -160.
    play({{UP, M, 0, 40}});
    EXPECT_EQ(camera.distanceBase, -160);
    // Dragging leaves the target and the field of view alone.
    EXPECT_EQ(camera.targetX, -50.0);
    EXPECT_EQ(camera.fov, 90.0);
}
