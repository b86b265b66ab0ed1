// The game in a browser tab: the same window, callbacks and loading as the game program, driven by the page.
#include <GL/glut.h>

#include <cstdio>

#include "pad/pad.h"
#include "shell/game_window.h"
#include "web/web_gl.h"

int main(int argc, char** argv)
{
    padInit();
    openGameWindow(&argc, argv, gameCallbacks, true);
    webMainLoop();
    return 0;
}
