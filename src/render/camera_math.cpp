// Camera arithmetic: the square viewport and the mouse drags that turn, tilt and zoom the orbit camera.
#include <GL/glut.h>

#include "render/render.h"
#include "world/camera.h"

Viewport squareViewport(int width, int height)
{
    if (width < height)
        return Viewport{0, height / 2 - width / 2, width};
    return Viewport{width / 2 - height / 2, 0, height};
}

// GLUT reports the wheel as buttons 3 (towards the screen) and 4, a press and a release for each notch.
enum { WHEEL_UP = 3, WHEEL_DOWN = 4 };
// Tenths of a cell per notch: nineteen notches span the whole range of the middle button's drag.
const int WHEEL_STEP = 20;

// A notch moves the eye nearer or farther within the middle drag's range; a drag in progress goes on from
// the new distance.
static void wheelZoom(int notches)
{
    int distance = camera.distance + notches * WHEEL_STEP;
    if (distance < -400)
        distance = -400;
    if (distance > -20)
        distance = -20;
    camera.distanceBase += distance - camera.distance;
    camera.distance = distance;
}

void mouseButton(int button, int state, int x, int y)
{
    if (button == WHEEL_UP || button == WHEEL_DOWN) {
        if (state == GLUT_DOWN)
            wheelZoom(button == WHEEL_UP ? 1 : -1);
        return;
    }
    // Any other button event ends the drag in progress; the latest press decides the new one.
    camera.dragMode = 0;
    if (state == GLUT_DOWN) {
        if (button == GLUT_LEFT_BUTTON) {
            camera.pressX = x;
            camera.pressY = y;
            camera.dragMode = 1;
        } else if (button == GLUT_MIDDLE_BUTTON) {
            camera.zoomPressY = y;
            camera.dragMode = 2;
        }
    } else if (state == GLUT_UP) {
        if (button == GLUT_LEFT_BUTTON) {
            camera.yawBase = camera.yaw;
            camera.pitchBase = camera.pitch;
        } else if (button == GLUT_MIDDLE_BUTTON) {
            camera.distanceBase = camera.distance;
        }
    }
}

void mouseMotion(int x, int y)
{
    // One pixel is one degree of turn or tilt, or a tenth of a cell of zoom.
    if (camera.dragMode & 1) {
        camera.yaw = camera.yawBase - camera.pressX + x;
        camera.pitch = camera.pitchBase - camera.pressY + y;
        if (camera.pitch > 90)
            camera.pitch = 90;
        if (camera.pitch < 4)
            camera.pitch = 3;
        if (camera.yaw < -40)
            camera.yaw = -40;
        if (camera.yaw > 40)
            camera.yaw = 40;
    }
    if (camera.dragMode & 2) {
        camera.distance = camera.distanceBase - camera.zoomPressY + y;
        if (camera.distance < -400)
            camera.distance = -400;
        if (camera.distance > -20)
            camera.distance = -20;
    }
}
