// The pad layer in the browser: the Gamepad API's pads in the standard layout, read once a frame, in the
// same four slots and with the same buttons as on the desktop.
#include <emscripten/html5.h>

#include <cstring>

#include "pad/pad.h"

static bool available;
static long slots[PAD_SLOTS] = {-1, -1, -1, -1};

// The standard layout's button numbers: A (bottom), B (right), Start, Back, and the pad's cross.
static const int standardButtons[PAD_BUTTONS] = {0, 1, 9, 8, 12, 13, 14, 15};

bool padInit()
{
    available = emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS;
    return available;
}

static bool usable(long index, EmscriptenGamepadEvent& state)
{
    return emscripten_get_gamepad_status((int)index, &state) == EMSCRIPTEN_RESULT_SUCCESS && state.connected &&
           strcmp(state.mapping, "standard") == 0;
}

static bool inSlot(long index)
{
    for (long slot : slots)
        if (slot == index)
            return true;
    return false;
}

// -1..1 from the browser, the desktop's -32768..32767 for the game.
static int stickValue(double axis)
{
    if (axis < -1.0)
        axis = -1.0;
    if (axis > 1.0)
        axis = 1.0;
    return axis < 0.0 ? (int)(axis * 32768.0) : (int)(axis * 32767.0);
}

void padRead(PadState pads[PAD_SLOTS])
{
    for (int slot = 0; slot < PAD_SLOTS; ++slot)
        pads[slot] = PadState{};
    if (!available || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    EmscriptenGamepadEvent state;
    // A pad pulled out frees its slot; pads waiting take free slots, lowest index first.
    for (long& slot : slots)
        if (slot >= 0 && !usable(slot, state))
            slot = -1;
    // As on the desktop: a pad beyond the players' slots takes the first of them that frees.
    for (int slot = 0; slot < PAD_PLAYER_SLOTS; ++slot)
        for (int later = PAD_PLAYER_SLOTS; later < PAD_SLOTS && slots[slot] < 0; ++later)
            if (slots[later] >= 0) {
                slots[slot] = slots[later];
                slots[later] = -1;
            }
    int count = emscripten_get_num_gamepads();
    for (long index = 0; index < count; ++index) {
        if (inSlot(index) || !usable(index, state))
            continue;
        for (long& slot : slots) {
            if (slot < 0) {
                slot = index;
                break;
            }
        }
    }
    for (int slot = 0; slot < PAD_SLOTS; ++slot) {
        if (slots[slot] < 0 || !usable(slots[slot], state))
            continue;
        PadState& pad = pads[slot];
        pad.connected = true;
        for (int button = 0; button < PAD_BUTTONS; ++button)
            pad.buttons[button] = standardButtons[button] < state.numButtons && state.digitalButton[standardButtons[button]];
        pad.stickX = state.numAxes > 0 ? stickValue(state.axis[0]) : 0;
        pad.stickY = state.numAxes > 1 ? stickValue(state.axis[1]) : 0;
    }
}

void padClose()
{
    for (long& slot : slots)
        slot = -1;
    available = false;
}
