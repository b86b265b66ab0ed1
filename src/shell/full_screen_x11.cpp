// Full screen on X: a window manager that knows full screen is asked for it; without one the window covers the screen itself.
#include "shell/full_screen_x11.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "shell/full_screen.h"

static Display* display;
static Window window;
// Where the window was and how large, to give it back when no manager keeps that for us.
static int placeX, placeY;
static unsigned placeWidth, placeHeight;
static bool placedByUs = false;

// A property of 32-bit items on a window; empty when the window or the property is not there.
static bool windowProperty(Window of, const char* name, Atom type, unsigned char** items, unsigned long& count)
{
    Atom actualType;
    int format;
    unsigned long after;
    *items = nullptr;
    count = 0;
    if (XGetWindowProperty(display, of, XInternAtom(display, name, False), 0, 1024, False, type, &actualType, &format,
                           &count, &after, items) != Success ||
        actualType != type || format != 32) {
        if (*items)
            XFree(*items);
        *items = nullptr;
        count = 0;
    }
    return *items != nullptr;
}

static int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

// A manager that runs and says it fills the screen with a window: its check window names itself, as the
// window-manager convention asks, and it lists the full-screen state among what it supports.
static bool managerFillsScreen()
{
    Window root = DefaultRootWindow(display);
    unsigned char* items;
    unsigned long count;
    if (!windowProperty(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &items, count))
        return false;
    Window check = *(Window*)items;
    XFree(items);
    // A manager that has gone left its property behind: its check window is gone too.
    XSync(display, False);
    int (*before)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreError);
    bool alive = windowProperty(check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &items, count) &&
                 *(Window*)items == check;
    if (items)
        XFree(items);
    XSync(display, False);
    XSetErrorHandler(before);
    if (!alive || !windowProperty(root, "_NET_SUPPORTED", XA_ATOM, &items, count))
        return false;
    Atom fullScreenState = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    bool supported = false;
    for (unsigned long k = 0; k < count; ++k)
        supported = supported || ((Atom*)items)[k] == fullScreenState;
    XFree(items);
    return supported;
}

static void fillScreenX11(bool on)
{
    if (!display) {
        display = glXGetCurrentDisplay();
        window = glXGetCurrentDrawable();
    }
    if (!display || !window || (!placedByUs && managerFillsScreen())) {
        if (on)
            glutFullScreen();
        else
            glutLeaveFullScreen();
        return;
    }
    // Nobody else places the window: it moves and grows itself, and goes back where it was.
    if (on) {
        Window root, child;
        unsigned border, depth;
        int x, y;
        XGetGeometry(display, window, &root, &x, &y, &placeWidth, &placeHeight, &border, &depth);
        XTranslateCoordinates(display, window, root, 0, 0, &placeX, &placeY, &child);
        int screen = DefaultScreen(display);
        XMoveResizeWindow(display, window, 0, 0, (unsigned)DisplayWidth(display, screen),
                          (unsigned)DisplayHeight(display, screen));
        XRaiseWindow(display, window);
        placedByUs = true;
    } else {
        XMoveResizeWindow(display, window, placeX, placeY, placeWidth, placeHeight);
        placedByUs = false;
    }
    XFlush(display);
}

void useX11FullScreen()
{
    fillScreen = fillScreenX11;
}
