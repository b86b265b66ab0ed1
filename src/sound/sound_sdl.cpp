// The sound layer over SDL2_mixer: fixed channels 0-31 as numbered, a pool above them for free requests.
#include "sound/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

#include "sound/format.h"

struct SoundSample {
    Mix_Chunk* chunk;
    Mix_Chunk* bidiChunk;  // forwards then backwards, made the first time a channel loops it
    Uint8* bidiBuffer;
};

enum { FIXED_CHANNELS = 32, POOL_CHANNELS = 32, POOL_GROUP = 1 };

struct ChannelState {
    SoundSample* sample;
    int volume;  // 0-255, before the master volume
};

static bool available;
static int masterVolume = 255;
static ChannelState channels[FIXED_CHANNELS + POOL_CHANNELS];

static bool validChannel(int channel)
{
    return channel >= 0 && channel < FIXED_CHANNELS;
}

static int clampVolume(int volume)
{
    return volume < 0 ? 0 : (volume > 255 ? 255 : volume);
}

static void applyVolume(int mixChannel)
{
    int scaled = channels[mixChannel].volume * masterVolume * MIX_MAX_VOLUME / (255 * 255);
    Mix_Volume(mixChannel, scaled);
}

static void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own lines for every device it fails to find; the one line below says all of it. The
// library stays loaded, so the mixer's own load of it later finds the quiet handler in place.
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
    available = false;
    quietAlsa();
    // SDL would turn SIGINT and SIGTERM into quit events that nothing reads: Ctrl+C and kill must end the game.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(mixRate, AUDIO_S16SYS, SOUND_CHANNELS, 1024) != 0) {
        printf("No audio device (%s): the game runs without sound.\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(FIXED_CHANNELS + POOL_CHANNELS);
    Mix_GroupChannels(FIXED_CHANNELS, FIXED_CHANNELS + POOL_CHANNELS - 1, POOL_GROUP);
    for (int i = 0; i < FIXED_CHANNELS + POOL_CHANNELS; ++i) {
        channels[i] = ChannelState{nullptr, 255};
        applyVolume(i);
    }
    available = true;
    return true;
}

SoundSample* soundLoadSample(const char* path)
{
    if (!available)
        return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(path);
    if (!chunk) {
        printf("Cannot load sound %s: it stays silent.\n", path);
        return nullptr;
    }
    return new SoundSample{chunk, nullptr, nullptr};
}

// The sample followed by its reverse, so a plain loop of it sounds like a ping-pong loop.
static Mix_Chunk* bidiChunkOf(SoundSample* sample)
{
    if (sample->bidiChunk)
        return sample->bidiChunk;
    // Chunks hold the device's format, which may differ from what was asked for.
    int frequency = 0, channelCount = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channelCount) || channelCount <= 0)
        return sample->chunk;
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channelCount;
    Uint32 length = sample->chunk->alen - sample->chunk->alen % frameBytes;
    sample->bidiBuffer = (Uint8*)SDL_malloc(length * 2);
    if (!sample->bidiBuffer)
        return sample->chunk;
    memcpy(sample->bidiBuffer, sample->chunk->abuf, length);
    Uint32 frames = length / frameBytes;
    for (Uint32 i = 0; i < frames; ++i)
        memcpy(sample->bidiBuffer + length + i * frameBytes, sample->chunk->abuf + (frames - 1 - i) * frameBytes,
               frameBytes);
    sample->bidiChunk = Mix_QuickLoad_RAW(sample->bidiBuffer, length * 2);
    return sample->bidiChunk ? sample->bidiChunk : sample->chunk;
}

void soundPlay(int channel, SoundSample* sample)
{
    if (!available || !sample)
        return;
    int mixChannel = channel;
    if (channel == FSOUND_FREE) {
        mixChannel = Mix_GroupAvailable(POOL_GROUP);
        if (mixChannel < 0)
            mixChannel = Mix_GroupOldest(POOL_GROUP);
        if (mixChannel < 0)
            return;
    } else if (!validChannel(channel)) {
        return;
    }
    channels[mixChannel].sample = sample;
    applyVolume(mixChannel);
    Mix_PlayChannel(mixChannel, sample->chunk, 0);
}

void soundSetPaused(int channel, bool paused)
{
    if (!available || !validChannel(channel))
        return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void soundSetLoopMode(int channel, int mode)
{
    if (!available || !validChannel(channel) || !channels[channel].sample)
        return;
    if (mode != SOUND_LOOP_BIDI && mode != 2)
        return;
    // The mixer fixes looping when a sound starts: start it again, silently if it was paused.
    bool paused = Mix_Paused(channel) != 0;
    SoundSample* sample = channels[channel].sample;
    Mix_Chunk* chunk = mode == SOUND_LOOP_BIDI ? bidiChunkOf(sample) : sample->chunk;
    Mix_Volume(channel, 0);
    Mix_PlayChannel(channel, chunk, -1);
    if (paused)
        Mix_Pause(channel);
    applyVolume(channel);
}

void soundSetVolume(int channel, int volume)
{
    if (!available || !validChannel(channel))
        return;
    channels[channel].volume = clampVolume(volume);
    applyVolume(channel);
}

int soundGetMasterVolume()
{
    return masterVolume;
}

void soundSetMasterVolume(int volume)
{
    masterVolume = clampVolume(volume);
    if (!available)
        return;
    for (int i = 0; i < FIXED_CHANNELS + POOL_CHANNELS; ++i)
        applyVolume(i);
}

void soundFreeSample(SoundSample* sample)
{
    if (!sample)
        return;
    for (ChannelState& state : channels)
        if (state.sample == sample)
            state.sample = nullptr;
    if (available) {
        // Freeing a chunk halts every channel that plays it.
        if (sample->bidiChunk)
            Mix_FreeChunk(sample->bidiChunk);
        Mix_FreeChunk(sample->chunk);
    }
    SDL_free(sample->bidiBuffer);
    delete sample;
}

void soundClose()
{
    if (!available)
        return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    available = false;
}
