// The physical keyboard behind the key tables: which keys deliver each character and special key, and which
// keys are down now. The window system's part fills it; without one, the tables follow the key events alone.
#pragma once

#include <bitset>

// Key numbers of the window system (X keycodes), 0-255.
typedef std::bitset<256> KeySet;

struct KeyboardMap {
    KeySet characterKeys[256];  // by the character a key event delivers
    KeySet specialKeys[256];    // by special-key code minus 1, as in specialKeys
};

extern KeyboardMap keyboardMap;

// Fills down with the keys held now; false when the window system cannot tell. Set by main, null in tests.
extern bool (*readHeldKeys)(KeySet& down);

// The release of a character lets go of it and of the other forms of its letter (both cases, Ctrl), which
// Shift or Ctrl pressed or let go while the key was held would have made of it.
void releaseCharacter(unsigned char key);

// Lets go of every table entry whose keys were all up in this and the last report of the keyboard itself:
// releases that arrived with another character, none at all, or while another window had the focus.
// Entries no known key delivers go once no key at all is down.
void releaseKeysNotHeld(const KeySet& down);

// Once a drawn frame, after the keys of all its steps have acted: asks readHeldKeys, only while some entry is held.
void syncHeldKeys();
