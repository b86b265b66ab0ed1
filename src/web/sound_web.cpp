// The sound layer's device in the browser: emscripten's SDL audio on the page's Web Audio, opened at the
// player's first key press or click as browsers require; the game's samples read from their WAV files.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

static uint32_t littleEndian(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// A RIFF WAVE file in the samples' one format: 16-bit PCM, stereo, at the mixing rate.
static bool readWav(const char* path, std::vector<unsigned char>& data)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(file);
    if (bytes.size() < 12 || memcmp(bytes.data(), "RIFF", 4) != 0 || memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    bool formatRight = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const unsigned char* chunk = bytes.data() + at;
        uint32_t size = littleEndian(chunk + 4, 4);
        if (size > bytes.size() - at - 8)
            return false;
        if (memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            formatRight = littleEndian(chunk + 8, 2) == 1 && littleEndian(chunk + 10, 2) == SOUND_CHANNELS &&
                          littleEndian(chunk + 12, 4) == SOUND_RATE && littleEndian(chunk + 22, 2) == 16;
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (!formatRight)
                return false;
            data.assign(chunk + 8, chunk + 8 + size);
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

SoundSample* soundLoadSample(const char* path)
{
    if (!deviceOpen)
        return nullptr;
    std::vector<unsigned char> data;
    const size_t frameBytes = sizeof(int16_t) * SOUND_CHANNELS;
    if (!readWav(path, data)) {
        printf("Cannot load sound %s: it stays silent.\n", path);
        return nullptr;
    }
    // Not one whole frame: a sample of silence, which every channel that gets it leaves idle.
    if (data.size() < frameBytes)
        return new SoundSample{nullptr, 0, nullptr};
    int16_t* frames = (int16_t*)malloc(data.size());
    memcpy(frames, data.data(), data.size());
    return new SoundSample{frames, (uint32_t)(data.size() / frameBytes), nullptr};
}

void freeSampleFrames(SoundSample* sample)
{
    free(sample->frames);
}

void soundClose()
{
    if (!deviceOpen)
        return;
    SDL_CloseAudio();
    deviceOpen = false;
    memset(soundChannels, 0, sizeof soundChannels);
}
