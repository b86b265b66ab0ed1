// SDL reached at run time: the calls the pad and sound layers make, found in the library on first use.
// Opened in a scope of its own, SDL and the libraries it brings stay out of every later symbol search (the
// GL driver's above all), and nothing of it loads before main.
#pragma once

#include <SDL.h>

#define KABUMI_SDL_CALLS(X)                                                                                    \
    X(SetHint) X(GetError) X(InitSubSystem) X(QuitSubSystem)                                                   \
    X(NumJoysticks) X(JoystickEventState) X(JoystickGetDeviceInstanceID) X(JoystickInstanceID)                  \
    X(IsGameController) X(GameControllerOpen) X(GameControllerClose) X(GameControllerEventState)               \
    X(GameControllerGetAttached) X(GameControllerGetJoystick) X(GameControllerUpdate)                          \
    X(GameControllerGetButton) X(GameControllerGetAxis)                                                        \
    X(OpenAudioDevice) X(CloseAudioDevice) X(PauseAudioDevice) X(LockAudioDevice) X(UnlockAudioDevice)

// One pointer a call, named as SDL names it without the prefix: sdl.InitSubSystem is SDL_InitSubSystem.
struct SdlCalls {
#define KABUMI_SDL_FIELD(name) decltype(&SDL_##name) name;
    KABUMI_SDL_CALLS(KABUMI_SDL_FIELD)
#undef KABUMI_SDL_FIELD
};
extern SdlCalls sdl;

// Opens the library once; false, every time, where it or one of the calls is missing (no pads, no sound).
bool loadSdl();
