// Opens SDL's shared library in a scope of its own and looks up each call the game makes.
#include "sdl/sdl_calls.h"

#include <dlfcn.h>

SdlCalls sdl;

bool loadSdl()
{
    static int state = 0;  // 0 not tried, 1 loaded, -1 missing
    if (state != 0)
        return state > 0;
    state = -1;
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return false;
    bool complete = true;
#define KABUMI_SDL_LOOKUP(name)                                                       \
    sdl.name = (decltype(sdl.name))dlsym(library, "SDL_" #name);                      \
    complete = complete && sdl.name;
    KABUMI_SDL_CALLS(KABUMI_SDL_LOOKUP)
#undef KABUMI_SDL_LOOKUP
    if (!complete)
        return false;
    state = 1;
    return true;
}
