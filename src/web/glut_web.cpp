// GLUT in the browser as freeglut behaves: per animation frame one idle call, then the display when one was
// asked for, as freeglut alternates them; keys as freeglut delivers them, without the browser's repeats.
#include <GL/glut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "web/web_gl.h"

static void (*idleCallback)(void);
static void (*displayCallback)(void);
static bool redisplayPosted;
static void (*keyboardCallback)(unsigned char, int, int);
static void (*keyboardUpCallback)(unsigned char, int, int);
static void (*specialCallback)(int, int, int);
static void (*specialUpCallback)(int, int, int);

// emscripten's GLUT reports Backspace and Delete as special keys 120 and 111; freeglut as characters 8 and 127.
static int characterOf(int special)
{
    return special == 120 ? 8 : (special == 111 ? 127 : -1);
}

static void specialDown(int key, int x, int y)
{
    int character = characterOf(key);
    if (character >= 0) {
        if (keyboardCallback)
            keyboardCallback((unsigned char)character, x, y);
    } else if (specialCallback) {
        specialCallback(key, x, y);
    }
}

static void specialUp(int key, int x, int y)
{
    int character = characterOf(key);
    if (character >= 0) {
        if (keyboardUpCallback)
            keyboardUpCallback((unsigned char)character, x, y);
    } else if (specialUpCallback) {
        specialUpCallback(key, x, y);
    }
}

extern "C" {

void webKeyboardFunc(void (*callback)(unsigned char, int, int))
{
    keyboardCallback = callback;
    glutKeyboardFunc(callback);
}

void webKeyboardUpFunc(void (*callback)(unsigned char, int, int))
{
    keyboardUpCallback = callback;
    glutKeyboardUpFunc(callback);
}

// GLUT hears special keys only with a callback: the page's keys reach the translation whatever the game set.
void webSpecialFunc(void (*callback)(int, int, int))
{
    specialCallback = callback;
    glutSpecialFunc(specialDown);
}

void webSpecialUpFunc(void (*callback)(int, int, int))
{
    specialUpCallback = callback;
    glutSpecialUpFunc(specialUp);
}

void webIdleFunc(void (*idle)(void))
{
    idleCallback = idle;
}

void webDisplayFunc(void (*display)(void))
{
    displayCallback = display;
}

void webPostRedisplay(void)
{
    redisplayPosted = true;
}

// The JavaScript side of the timers (worker_timer.js).
void webWorkerTimeout(unsigned ms, void (*callback)(int), int value);

void webTimerFunc(unsigned ms, void (*callback)(int), int value)
{
    webWorkerTimeout(ms, callback, value);
}

// freeglut's way back from full screen, which emscripten's GLUT lacks.
void glutLeaveFullScreen(void)
{
    emscripten_exit_fullscreen();
}

void glutSetOption(GLenum, int) {}

// freeglut's own call, which emscripten's GLUT lacks: the page drops the browser's repeated key-downs.
void glutIgnoreKeyRepeat(int ignore)
{
    EM_ASM({ Module.ignoreKeyRepeat = $0 != 0; }, ignore);
}

}

static void frame()
{
    if (idleCallback)
        idleCallback();
    if (redisplayPosted && displayCallback) {
        redisplayPosted = false;
        displayCallback();
        // The page counts drawn frames (a test waits for the first before it looks) and notes when the
        // first was drawn, in milliseconds since the page began to load.
        EM_ASM({
            Module.framesDrawn = (Module.framesDrawn || 0) + 1;
            if (Module.framesDrawn == 1)
                Module.firstFrameMs = performance.now();
        });
    }
    // Whatever the frame drew is drawn before the browser shows it.
    fixedFlush();
}

extern "C" void webMainLoop(void)
{
    // The first frame is drawn at once, as a window's first exposure draws it.
    redisplayPosted = true;
    fixedStart();
    // The recorded-game page asks for frames as fast as they come, not at the screen's rate.
    bool fast = EM_ASM_INT({ return Module.fastFrames ? 1 : 0; });
    emscripten_set_main_loop(frame, 0, 0);
    if (fast)
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    // Like glutMainLoop, it never returns: the frames go on after main has given the page back.
    emscripten_exit_with_live_runtime();
}
