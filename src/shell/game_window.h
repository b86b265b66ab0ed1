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

// The game's own callbacks.
extern const GameCallbacks gameCallbacks;

// Fills the screen with the window or gives it back its place and size (fullScreen in settings.h tells which).
// F11 and Alt+Enter switch it in the window's own key callbacks, before the game's: the game never sees those
// keys, so they reach no key table and no recording.
void setFullScreen(bool on);

// Starts GLUT, opens the 600 x 600 window "kabumi" at (100, 100), registers the callbacks, points the
// frame update's redraw request at glutPostRedisplay (when asked) and loads everything (loadAssets).
void openGameWindow(int* argc, char** argv, const GameCallbacks& callbacks, bool redisplay);

// The game program's window: the game's callbacks, the settings written when the player changed any (after
// each frame update, and at exit), and the remembered ones put back; full screen too when restoreFullScreen.
void openPlayersWindow(int* argc, char** argv, bool restoreFullScreen);
