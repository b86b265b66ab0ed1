// What the keys of the X keyboard map deliver: GLUT's characters and special-key codes for each key symbol.
#pragma once

// The character an unmodified or shifted key delivers in a key event, or -1.
int characterOf(unsigned long symbol);
// What the same key delivers with Ctrl held, as Xlib makes it, or -1.
int controlOf(int c);
// The special-key code (as GLUT numbers them) a key symbol delivers, or 0.
int specialOf(unsigned long symbol);
