// The game's window: GLUT start-up, the callbacks and the start-up loading.
#include "shell/game_window.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "assets/load_assets.h"
#include "input/keys.h"
#include "render/render.h"
#include "render/window.h"
#include "shell/settings.h"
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

void setFullScreen(bool on)
{
    if (on == fullScreen)
        return;
    fullScreen = on;
    // Leaving puts the window back where and as large as it was.
    if (on)
        glutFullScreen();
    else
        glutLeaveFullScreen();
}

// The callbacks the window was opened with, behind the window's own keys.
static GameCallbacks game;

static void windowKeyDown(unsigned char key, int x, int y)
{
    // Enter with Alt is the window's: player 1 drops no bomb for it.
    if (key == 13 && (glutGetModifiers() & GLUT_ACTIVE_ALT)) {
        setFullScreen(!fullScreen);
        return;
    }
    game.keyboard(key, x, y);
}

static void windowSpecialDown(int key, int x, int y)
{
    if (key == GLUT_KEY_F11) {
        setFullScreen(!fullScreen);
        return;
    }
    game.special(key, x, y);
}

static void windowSpecialUp(int key, int x, int y)
{
    if (key != GLUT_KEY_F11)
        game.specialUp(key, x, y);
}

void openGameWindow(int* argc, char** argv, const GameCallbacks& callbacks, bool redisplay)
{
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("kabumi");

    game = callbacks;
    glutKeyboardFunc(windowKeyDown);
    glutKeyboardUpFunc(callbacks.keyboardUp);
    glutSpecialFunc(windowSpecialDown);
    glutSpecialUpFunc(windowSpecialUp);
    glutMouseFunc(callbacks.mouse);
    glutMotionFunc(callbacks.motion);
    glutIdleFunc(callbacks.idle);
    glutReshapeFunc(callbacks.reshape);
    glutDisplayFunc(callbacks.display);

    postRedisplay = redisplay ? redisplayWindow : nullptr;
    loadAssets();
}

static void updateAndKeepSettings()
{
    updateDrawnFrame();
    keepSettings(false);
}

static void keepSettingsAtExit()
{
    keepSettings(true);
}

void openPlayersWindow(int* argc, char** argv, bool restoreFullScreen)
{
    GameCallbacks callbacks = gameCallbacks;
    callbacks.idle = updateAndKeepSettings;
    openGameWindow(argc, argv, callbacks, true);
    Settings settings = currentSettings();
    if (loadSettings(settings)) {
        if (!restoreFullScreen)
            settings.fullScreen = false;
        applySettings(settings);
        setFullScreen(settings.fullScreen);
    }
    // The quit key and the window's closing both end the process through exit.
    atexit(keepSettingsAtExit);
}
