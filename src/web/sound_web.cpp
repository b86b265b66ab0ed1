// The sound layer's device in the browser: emscripten's SDL audio on the page's Web Audio, opened at the
// player's first key press or click as browsers require.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstring>

#include "sound/format.h"
#include "sound/sound.h"
#include "sound/sound_device.h"

static bool deviceOpen;

// The page runs the mixer between its own events, never beside the game: no lock is needed.
void lockSound() {}
void unlockSound() {}

bool soundDeviceOpen()
{
    return deviceOpen;
}

static void mixCallback(void*, Uint8* stream, int bytes)
{
    mixSoundChannels((int16_t*)stream, bytes / (int)sizeof(int16_t) / SOUND_CHANNELS);
}

// Until the first key press the channels keep their state and nothing is mixed.
extern "C" EMSCRIPTEN_KEEPALIVE void webStartSound()
{
    SDL_AudioSpec wanted;
    memset(&wanted, 0, sizeof wanted);
    wanted.freq = SOUND_RATE;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = SOUND_CHANNELS;
    wanted.samples = 1024;
    wanted.callback = mixCallback;
    SDL_AudioSpec got;
    if (SDL_OpenAudio(&wanted, &got) != 0 || got.freq != SOUND_RATE || got.channels != SOUND_CHANNELS) {
        printf("No audio device (the browser offers no Web Audio in this format): the game runs without sound.\n");
        return;
    }
    SDL_PauseAudio(0);
}

// The first key press, click or touch anywhere on the page, once.
EM_JS(void, startSoundOnFirstPress, (), {
    var types = ['keydown', 'mousedown', 'touchstart'];
    var start = function() {
        types.forEach(function(type) { window.removeEventListener(type, start, true); });
        _webStartSound();
    };
    types.forEach(function(type) { window.addEventListener(type, start, true); });
});

bool soundInit(int, int, int)
{
    if (deviceOpen)
        soundClose();
    resetSoundChannels();
    deviceOpen = true;
    startSoundOnFirstPress();
    return true;
}

void soundClose()
{
    if (!deviceOpen)
        return;
    SDL_CloseAudio();
    deviceOpen = false;
    memset(soundChannels, 0, sizeof soundChannels);
}
