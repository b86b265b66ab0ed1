// Key-table entries that no physical key holds any more are let go, so no key stays stuck.
#include "input/held_keys.h"

#include "input/keys.h"

KeyboardMap keyboardMap;
bool (*readHeldKeys)(KeySet& down);

// A letter's two cases and its Ctrl character come from one key. Backspace, Tab and Enter deliver the Ctrl
// characters of h, i and m from keys of their own, so those stay apart.
static bool ownKey(int control)
{
    return control == 8 || control == 9 || control == 13;
}

// Only the keyboard's hold goes: a pad holding the same entry keeps it.
static void letGo(unsigned char& entry)
{
    entry &= ~HELD_BY_KEYBOARD;
}

void releaseCharacter(unsigned char key)
{
    letGo(keys[key]);
    int letter = key >= 1 && key <= 26 && !ownKey(key) ? 'a' + key - 1 : key;
    if (letter >= 'A' && letter <= 'Z')
        letter += 'a' - 'A';
    if (letter < 'a' || letter > 'z')
        return;
    letGo(keys[letter]);
    letGo(keys[letter - 'a' + 'A']);
    if (!ownKey(letter & 0x1f))
        letGo(keys[letter & 0x1f]);
}

static void release(unsigned char* table, const KeySet* map, const KeySet& down)
{
    for (int entry = 0; entry < 256; ++entry) {
        if (!(table[entry] & HELD_BY_KEYBOARD))
            continue;
        bool held = map[entry].none() ? down.any() : (map[entry] & down).any();
        if (!held)
            letGo(table[entry]);
    }
}

// A key must be seen up twice running: let go and pressed again between two checks, its release and press
// reach the window system's key-repeat filter together, which drops both, so the entry must stay.
static KeySet downLastTime;

void releaseKeysNotHeld(const KeySet& down)
{
    KeySet held = down | downLastTime;
    downLastTime = down;
    release(keys, keyboardMap.characterKeys, held);
    release(specialKeys, keyboardMap.specialKeys, held);
}

static bool anyHeld()
{
    for (int i = 0; i < 256; ++i)
        if ((keys[i] | specialKeys[i]) & HELD_BY_KEYBOARD)
            return true;
    return false;
}

void syncHeldKeys()
{
    KeySet down;
    if (readHeldKeys && anyHeld() && readHeldKeys(down))
        releaseKeysNotHeld(down);
}
