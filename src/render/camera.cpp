// The display callback: the world through the orbit camera or the arena camera, then the heads-up display.
#include <GL/glut.h>

#include "clock/clock.h"
#include "render/arena_view.h"
#include "render/panel_mask.h"
#include "render/render.h"
#include "render/window.h"
#include "world/camera.h"

static void setWorldView(const CameraPose& pose)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(pose.fov, 1.0, 0.1, 200.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Push the eye back, tilt, turn, then bring the pivot (a quarter cell above the target) to the origin.
    glTranslatef(0.0f, 0.0f, (float)pose.offset);
    glRotatef((float)pose.pitch, 1.0f, 0.0f, 0.0f);
    glRotatef((float)pose.yaw, 0.0f, 1.0f, 0.0f);
    glTranslatef((float)-pose.targetX, -0.25f, (float)-pose.targetZ);
}

static void setHudView()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, 1.0, 0.001, 0.1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Dark bars beside (or above and below) the square view of a window that is not square, where the white of
// the clear would glare; the view itself is left exactly as the clear made it, and the clear colour as found.
static void darkenOutside(const Viewport& view)
{
    const int beforeX = view.x, afterX = windowWidth - view.x - view.size;
    const int beforeY = view.y, afterY = windowHeight - view.y - view.size;
    const PixelBox bars[4] = {{0, 0, beforeX, windowHeight},
                              {view.x + view.size, 0, afterX, windowHeight},
                              {0, 0, windowWidth, beforeY},
                              {0, view.y + view.size, windowWidth, afterY}};
    bool cleared = false;
    GLfloat found[4];
    for (const PixelBox& bar : bars) {
        if (bar.width <= 0 || bar.height <= 0)
            continue;
        if (!cleared) {
            glGetFloatv(GL_COLOR_CLEAR_VALUE, found);
            glEnable(GL_SCISSOR_TEST);
            glClearColor(0.06f, 0.07f, 0.10f, 1.0f);
            cleared = true;
        }
        glScissor(bar.x, bar.y, bar.width, bar.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (cleared) {
        glClearColor(found[0], found[1], found[2], found[3]);
        glDisable(GL_SCISSOR_TEST);
    }
}

void drawFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Viewport view = squareViewport(windowWidth, windowHeight);
    darkenOutside(view);
    glViewport(view.x, view.y, view.size, view.size);
    // The scene is drawn only where the panel lets it show; the panel covers the rest opaquely.
    const PanelBoxes& boxes = panelBoxes(view);
    setWorldView(shownPose(view, boxes.clipped ? boxes.scene : PixelBox{view.x, view.y, view.size, view.size}));
    if (boxes.clipped) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(boxes.scene.x, boxes.scene.y, boxes.scene.width, boxes.scene.height);
    }
    drawWorld();
    glDisable(GL_SCISSOR_TEST);
    // A fresh depth buffer keeps the panel in front of scenery that comes close to the eye.
    glClear(GL_DEPTH_BUFFER_BIT);
    setHudView();
    drawHud();
}

void display()
{
    drawFrame();
    glutSwapBuffers();
    // The next update's time step is measured between two buffer swaps.
    stepFrameClock();
}
