// What the keys of the X keyboard map deliver: GLUT's characters and special-key codes for each key symbol.
#include "shell/key_symbols.h"

#include <X11/keysym.h>

// The character an unmodified or shifted key delivers in a key event, or -1.
int characterOf(unsigned long symbol)
{
    if ((symbol >= 0x20 && symbol <= 0x7e) || (symbol >= 0xa0 && symbol <= 0xff))
        return (int)symbol;
    // The keypad's symbols run parallel to ASCII from XK_KP_Space (0xff80): '*' is 0xffaa, '0' 0xffb0.
    if (symbol >= XK_KP_Multiply && symbol <= XK_KP_9)
        return (int)(symbol - XK_KP_Space);
    switch (symbol) {
    case XK_BackSpace: return 8;
    case XK_Tab: case XK_ISO_Left_Tab: case XK_KP_Tab: return 9;
    case XK_Return: case XK_KP_Enter: return 13;
    case XK_Escape: return 27;
    case XK_Delete: case XK_KP_Delete: return 127;
    case XK_KP_Space: return ' ';
    case XK_KP_Equal: return '=';
    default: return -1;
    }
}

// What the same key delivers with Ctrl held, as Xlib makes it, or -1.
int controlOf(int c)
{
    if ((c >= '@' && c < 127) || c == ' ')
        return c & 0x1f;
    if (c == '2')
        return 0;
    if (c >= '3' && c <= '7')
        return c - '3' + 27;
    if (c == '8')
        return 127;
    if (c == '/')
        return '_' & 0x1f;
    return -1;
}

// The special-key code (as GLUT numbers them) a key symbol delivers, or 0.
int specialOf(unsigned long symbol)
{
    if (symbol >= XK_F1 && symbol <= XK_F12)
        return (int)(symbol - XK_F1 + 1);
    switch (symbol) {
    case XK_Left: case XK_KP_Left: return 100;
    case XK_Up: case XK_KP_Up: return 101;
    case XK_Right: case XK_KP_Right: return 102;
    case XK_Down: case XK_KP_Down: return 103;
    case XK_Prior: case XK_KP_Prior: return 104;
    case XK_Next: case XK_KP_Next: return 105;
    case XK_Home: case XK_KP_Home: return 106;
    case XK_End: case XK_KP_End: return 107;
    case XK_Insert: case XK_KP_Insert: return 108;
    case XK_Num_Lock: return 109;
    case XK_KP_Begin: return 110;
    case XK_Shift_L: return 112;
    case XK_Shift_R: return 113;
    case XK_Control_L: return 114;
    case XK_Control_R: return 115;
    case XK_Alt_L: return 116;
    case XK_Alt_R: return 117;
    default: return 0;
    }
}
