// The sound layer's device over SDL's audio: opens it in the samples' format and runs the mixer.
#include "sound/sound.h"

#include "sdl/sdl_calls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

#include "sound/format.h"
#include "sound/mixer.h"
#include "sound/sound_device.h"

static SDL_AudioDeviceID device;

void lockSound()
{
    if (device)
        sdl.LockAudioDevice(device);
}

void unlockSound()
{
    if (device)
        sdl.UnlockAudioDevice(device);
}

bool soundDeviceOpen()
{
    return device != 0;
}

static void mixCallback(void*, Uint8* stream, int bytes)
{
    mixSoundChannels((int16_t*)stream, bytes / (int)sizeof(int16_t) / SOUND_CHANNELS);
}

static void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own lines for every device it fails to find; the one line below says all of it. The
// library stays loaded, so SDL's own load of it later finds the quiet handler in place.
static void quietAlsa()
{
    typedef void (*Handler)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa)
        return;
    auto setHandler = (int (*)(Handler))dlsym(alsa, "snd_lib_error_set_handler");
    if (setHandler)
        setHandler(ignoreAlsaMessage);
}

bool soundInit(int mixRate, int, int)
{
    if (device)
        soundClose();
    if (!loadSdl()) {
        printf("No audio device (SDL 2 library not found): the game runs without sound.\n");
        return false;
    }
    quietAlsa();
    // SDL would turn SIGINT and SIGTERM into quit events that nothing reads: Ctrl+C and kill must end the game.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_AudioSpec wanted;
    memset(&wanted, 0, sizeof wanted);
    wanted.freq = mixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = SOUND_CHANNELS;
    wanted.samples = 1024;
    wanted.callback = mixCallback;
    resetSoundChannels();
    // No changes allowed: SDL converts for a device that differs, so the mix is always in the samples' format.
    if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        (device = sdl.OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0)) == 0) {
        printf("No audio device (%s): the game runs without sound.\n", sdl.GetError());
        sdl.QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sdl.PauseAudioDevice(device, 0);
    return true;
}

void soundClose()
{
    if (!device)
        return;
    sdl.CloseAudioDevice(device);
    device = 0;
    sdl.QuitSubSystem(SDL_INIT_AUDIO);
    memset(soundChannels, 0, sizeof soundChannels);
}
