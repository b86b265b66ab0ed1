// The pad layer over SDL's game controller subsystem alone: no SDL video, no window, no event queue.
#include "pad/pad.h"

#include "sdl/sdl_calls.h"

static bool available;
static SDL_GameController* slots[PAD_SLOTS];

static const SDL_GameControllerButton sdlButtons[PAD_BUTTONS] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_DPAD_UP,    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};

bool padInit()
{
    if (!loadSdl())
        return false;
    // Ctrl+C and SIGTERM stay the game's own: SDL would turn them into quit events that nobody reads.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl.InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    // The state is read directly every frame; queued events would only pile up unread.
    sdl.JoystickEventState(SDL_IGNORE);
    sdl.GameControllerEventState(SDL_IGNORE);
    available = true;
    return true;
}

static void closeUnplugged()
{
    for (SDL_GameController*& pad : slots) {
        if (pad && !sdl.GameControllerGetAttached(pad)) {
            sdl.GameControllerClose(pad);
            pad = nullptr;
        }
    }
}

static bool inSlot(SDL_JoystickID id)
{
    for (SDL_GameController* pad : slots)
        if (pad && sdl.JoystickInstanceID(sdl.GameControllerGetJoystick(pad)) == id)
            return true;
    return false;
}

// A pad beyond the players' slots takes the first of them that is free, lowest slot first.
static void moveIntoPlayerSlots()
{
    for (int slot = 0; slot < PAD_PLAYER_SLOTS; ++slot) {
        if (slots[slot])
            continue;
        for (int later = PAD_PLAYER_SLOTS; later < PAD_SLOTS; ++later) {
            if (slots[later]) {
                slots[slot] = slots[later];
                slots[later] = nullptr;
                break;
            }
        }
    }
}

static int freeSlot()
{
    for (int slot = 0; slot < PAD_SLOTS; ++slot)
        if (!slots[slot])
            return slot;
    return -1;
}

// Lowest device index first, so pads present at start keep the order the system lists them in.
static void fillFreeSlots()
{
    int count = sdl.NumJoysticks();
    for (int index = 0; index < count && freeSlot() >= 0; ++index) {
        if (inSlot(sdl.JoystickGetDeviceInstanceID(index)) || !sdl.IsGameController(index))
            continue;
        if (SDL_GameController* pad = sdl.GameControllerOpen(index))
            slots[freeSlot()] = pad;
    }
}

void padRead(PadState pads[PAD_SLOTS])
{
    for (int slot = 0; slot < PAD_SLOTS; ++slot)
        pads[slot] = PadState{};
    if (!available)
        return;
    // Polls the devices, notices pads plugged in or pulled out, and refreshes every open pad's state.
    sdl.GameControllerUpdate();
    closeUnplugged();
    moveIntoPlayerSlots();
    if (freeSlot() >= 0)
        fillFreeSlots();
    for (int slot = 0; slot < PAD_SLOTS; ++slot) {
        SDL_GameController* pad = slots[slot];
        if (!pad)
            continue;
        PadState& state = pads[slot];
        state.connected = true;
        for (int button = 0; button < PAD_BUTTONS; ++button)
            state.buttons[button] = sdl.GameControllerGetButton(pad, sdlButtons[button]) != 0;
        state.stickX = sdl.GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        state.stickY = sdl.GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    }
}

void padClose()
{
    if (!available)
        return;
    for (SDL_GameController*& pad : slots) {
        if (pad)
            sdl.GameControllerClose(pad);
        pad = nullptr;
    }
    sdl.QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    available = false;
}
