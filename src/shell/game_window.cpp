// The game's window: GLUT start-up, the callbacks and the start-up loading.
#include "shell/game_window.h"

#include <GL/freeglut.h>

#include "assets/load_assets.h"
#include "input/keys.h"
#include "render/render.h"
#include "render/window.h"
#include "shell/full_screen.h"
#include "shell/still_screen.h"
#include "sim/frame_steps.h"
#include "sim/update.h"

// The idle callback: on a still screen no sooner than the display's next refresh, then the drawn frame's update.
static void idleFrame()
{
    waitOnStillScreen();
    updateDrawnFrame();
}

const GameCallbacks gameCallbacks = {keyDown,     keyUp,     specialDown, specialUp, mouseButton,
                                     mouseMotion, idleFrame, reshape,     display};

static void redisplayWindow()
{
    glutPostRedisplay();
}

void openGameWindow(int* argc, char** argv, const GameCallbacks& game, bool redisplay)
{
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("kabumi");

    GameCallbacks callbacks = withWindowKeys(game);
    glutKeyboardFunc(callbacks.keyboard);
    glutKeyboardUpFunc(callbacks.keyboardUp);
    glutSpecialFunc(callbacks.special);
    glutSpecialUpFunc(callbacks.specialUp);
    glutMouseFunc(callbacks.mouse);
    glutMotionFunc(callbacks.motion);
    glutIdleFunc(callbacks.idle);
    glutReshapeFunc(callbacks.reshape);
    glutDisplayFunc(callbacks.display);

    postRedisplay = redisplay ? redisplayWindow : nullptr;
    loadAssets();
}
