// Full screen: the window's own keys in front of the game's, and the window filling the screen.
#include "shell/full_screen.h"

#include <GL/freeglut.h>

#include "shell/settings.h"

static void glutFillScreen(bool on)
{
    // Leaving puts the window back where and as large as it was.
    if (on)
        glutFullScreen();
    else
        glutLeaveFullScreen();
}

void (*fillScreen)(bool on) = glutFillScreen;

void setFullScreen(bool on)
{
    if (on == fullScreen)
        return;
    fullScreen = on;
    fillScreen(on);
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

GameCallbacks withWindowKeys(const GameCallbacks& callbacks)
{
    game = callbacks;
    GameCallbacks window = callbacks;
    window.keyboard = windowKeyDown;
    window.special = windowSpecialDown;
    window.specialUp = windowSpecialUp;
    return window;
}
