// Process entry: opens the game window, wires the callbacks, loads everything and runs the main loop.
#include <GL/freeglut.h>

#include <cstdio>

#include "assets/load_assets.h"
#include "input/keys.h"
#include "render/render.h"
#include "shell/held_keys_x11.h"
#include "shell/window.h"
#include "sim/frame_steps.h"
#include "sim/update.h"

static void redisplay()
{
    glutPostRedisplay();
}

int main(int argc, char** argv)
{
    // Every console line is an event a watcher may wait for, even when stdout is a pipe or a file.
    setvbuf(stdout, nullptr, _IOLBF, 0);

    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("kabumi");

    glutKeyboardFunc(keyDown);
    glutKeyboardUpFunc(keyUp);
    glutSpecialFunc(specialDown);
    glutSpecialUpFunc(specialUp);
    glutMouseFunc(mouseButton);
    glutMotionFunc(mouseMotion);
    glutIdleFunc(updateDrawnFrame);
    glutReshapeFunc(reshape);
    glutDisplayFunc(display);

    postRedisplay = redisplay;
    useX11HeldKeys();
    loadAssets();
    glutMainLoop();
    return 0;
}
