// The X11 side of the held-key check: the keyboard map of the display and the keys held on it now.
#include "shell/held_keys_x11.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include "input/held_keys.h"
#include "shell/key_symbols.h"

static Display* display;

static void readKeyboardMap()
{
    int first = 0, last = 0, perKey = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* symbols = XGetKeyboardMapping(display, (KeyCode)first, last - first + 1, &perKey);
    if (!symbols)
        return;
    keyboardMap = KeyboardMap();
    for (int code = first; code <= last && code < 256; ++code) {
        for (int level = 0; level < perKey; ++level) {
            KeySym symbol = symbols[(code - first) * perKey + level];
            int c = characterOf(symbol);
            if (c >= 0) {
                keyboardMap.characterKeys[c].set(code);
                int control = controlOf(c);
                if (control >= 0)
                    keyboardMap.characterKeys[control].set(code);
            }
            int special = specialOf(symbol);
            if (special >= 1 && special <= 256)
                keyboardMap.specialKeys[special - 1].set(code);
        }
    }
    XFree(symbols);
}

// The query goes to the display of the game's own GL context, which exists before any frame runs.
static bool readX11HeldKeys(KeySet& down)
{
    if (!display) {
        display = glXGetCurrentDisplay();
        if (!display)
            return false;
        readKeyboardMap();
    }
    char bits[32];
    XQueryKeymap(display, bits);
    for (int code = 0; code < 256; ++code)
        down[code] = (bits[code / 8] >> (code % 8)) & 1;
    return true;
}

void useX11HeldKeys()
{
    readHeldKeys = readX11HeldKeys;
}
