// The real game with virtual pads that a test plugs in, presses and pulls out through lines on standard input.
// Lines: "plug", "pull N", "button N NAME 0|1" (SDL's names: a, b, start, back, dpup, ...), "stick N X Y";
// N counts the pads in the order they were plugged in, from 1.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

int gameMain(int argc, char** argv);

static std::vector<SDL_Joystick*> pads;

static SDL_Joystick* padNumber(int n)
{
    return n >= 1 && n <= (int)pads.size() ? pads[n - 1] : nullptr;
}

static void plug()
{
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    pads.push_back(index >= 0 ? SDL_JoystickOpen(index) : nullptr);
}

static void pull(SDL_Joystick* pad)
{
    SDL_JoystickID id = SDL_JoystickInstanceID(pad);
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
        if (SDL_JoystickGetDeviceInstanceID(index) == id)
            SDL_JoystickDetachVirtual(index);
}

// SDL's joystick calls take SDL's joystick lock, so this thread and the game's frame update never interleave inside them.
static void readCommands()
{
    char line[200], name[64];
    int n, a, b;
    while (fgets(line, sizeof line, stdin)) {
        if (strncmp(line, "plug", 4) == 0)
            plug();
        else if (sscanf(line, "pull %d", &n) == 1 && padNumber(n))
            pull(padNumber(n));
        else if (sscanf(line, "button %d %63s %d", &n, name, &a) == 3 && padNumber(n))
            SDL_JoystickSetVirtualButton(padNumber(n), SDL_GameControllerGetButtonFromString(name), (Uint8)a);
        else if (sscanf(line, "stick %d %d %d", &n, &a, &b) == 3 && padNumber(n)) {
            SDL_JoystickSetVirtualAxis(padNumber(n), SDL_CONTROLLER_AXIS_LEFTX, (Sint16)a);
            SDL_JoystickSetVirtualAxis(padNumber(n), SDL_CONTROLLER_AXIS_LEFTY, (Sint16)b);
        }
    }
}

int main(int argc, char** argv)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        fprintf(stderr, "no SDL game controller support: %s\n", SDL_GetError());
        return 2;
    }
    std::thread(readCommands).detach();
    return gameMain(argc, argv);
}
