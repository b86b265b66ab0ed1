// The game's window and start-up, shared by the game and the recorded-game program.
#pragma once

// The nine window-system callbacks, registered in this order.
struct GameCallbacks {
    void (*keyboard)(unsigned char key, int x, int y);
    void (*keyboardUp)(unsigned char key, int x, int y);
    void (*special)(int key, int x, int y);
    void (*specialUp)(int key, int x, int y);
    void (*mouse)(int button, int state, int x, int y);
    void (*motion)(int x, int y);
    void (*idle)();
    void (*reshape)(int width, int height);
    void (*display)();
};

// The game's own callbacks. Their idle is the one every program's idle runs: on a still screen it waits for
// the display's next refresh (waitOnStillScreen), then it runs the drawn frame's update.
extern const GameCallbacks gameCallbacks;

// Starts GLUT, opens the 600 x 600 window "kabumi" at (100, 100), registers the callbacks behind the window's
// own keys (full_screen.h), points the frame update's redraw request at glutPostRedisplay (when asked) and
// loads everything (loadAssets).
void openGameWindow(int* argc, char** argv, const GameCallbacks& callbacks, bool redisplay);
