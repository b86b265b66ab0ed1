// The sound layer over SDL's audio device: fixed channels 0-31 as numbered, a pool above them for free requests.
#include "sound/sound.h"

#include "sdl/sdl_calls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

#include "sound/format.h"
#include "sound/mixer.h"
#include "sound/sound_device.h"

struct SoundSample {
    int16_t* frames;  // the device's format
    uint32_t frameCount;
    int16_t* bidiFrames;  // forwards then backwards, made the first time a channel loops it
};

struct ChannelState {
    SoundSample* sample;
    int volume;  // 0-255, before the master volume
};

MixChannel soundChannels[SOUND_MIX_CHANNELS];
static SDL_AudioDeviceID device;
static int masterVolume = 255;
static ChannelState channels[SOUND_MIX_CHANNELS];
static uint64_t starts;

static bool validChannel(int channel)
{
    return channel >= 0 && channel < SOUND_FIXED_CHANNELS;
}

static int clampVolume(int volume)
{
    return volume < 0 ? 0 : (volume > 255 ? 255 : volume);
}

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

// Called with the device locked.
static void applyVolume(int channel)
{
    soundChannels[channel].volume = channels[channel].volume * masterVolume * MIX_FULL_VOLUME / (255 * 255);
}

static void mixCallback(void*, Uint8* stream, int bytes)
{
    mixChannels(soundChannels, SOUND_MIX_CHANNELS, (int16_t*)stream, bytes / (int)sizeof(int16_t) / SOUND_CHANNELS);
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
    memset(soundChannels, 0, sizeof soundChannels);
    for (int i = 0; i < SOUND_MIX_CHANNELS; ++i) {
        channels[i] = ChannelState{nullptr, 255};
        applyVolume(i);
    }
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

// A file in another format is converted once, as it is read.
static bool toDeviceFormat(const SDL_AudioSpec& file, Uint8*& buffer, Uint32& bytes)
{
    SDL_AudioCVT cvt;
    int built = sdl.BuildAudioCVT(&cvt, file.format, file.channels, file.freq, AUDIO_S16SYS, SOUND_CHANNELS,
                                  SOUND_RATE);
    if (built < 0)
        return false;
    // Nothing to convert: no buffer to copy from (SDL may give none for a file without samples).
    if (built == 0 || bytes == 0)
        return true;
    cvt.len = (int)bytes;
    cvt.buf = (Uint8*)sdl.malloc((size_t)bytes * cvt.len_mult);
    if (!cvt.buf)
        return false;
    memcpy(cvt.buf, buffer, bytes);
    if (sdl.ConvertAudio(&cvt) != 0) {
        sdl.free(cvt.buf);
        return false;
    }
    sdl.FreeWAV(buffer);
    buffer = cvt.buf;
    bytes = (Uint32)cvt.len_cvt;
    return true;
}

SoundSample* soundLoadSample(const char* path)
{
    if (!device)
        return nullptr;
    SDL_AudioSpec file;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!sdl.LoadWAV_RW(sdl.RWFromFile(path, "rb"), 1, &file, &buffer, &bytes)) {
        printf("Cannot load sound %s: it stays silent.\n", path);
        return nullptr;
    }
    if (!toDeviceFormat(file, buffer, bytes)) {
        sdl.free(buffer);
        printf("Cannot load sound %s: it stays silent.\n", path);
        return nullptr;
    }
    const Uint32 frameBytes = sizeof(int16_t) * SOUND_CHANNELS;
    if (bytes < frameBytes) {
        // Not one whole frame: a sample of silence, which every channel that gets it leaves idle.
        sdl.free(buffer);
        return new SoundSample{nullptr, 0, nullptr};
    }
    return new SoundSample{(int16_t*)buffer, bytes / frameBytes, nullptr};
}

// The sample followed by its reverse, so a plain loop of it sounds like a ping-pong loop.
static int16_t* bidiFramesOf(SoundSample* sample)
{
    if (sample->bidiFrames || sample->frameCount == 0)
        return sample->bidiFrames;
    // A frame is one 32-bit word (two 16-bit sides), so the reverse moves whole words.
    static_assert(SOUND_CHANNELS * sizeof(int16_t) == sizeof(uint32_t), "a frame is one word");
    const size_t frames = sample->frameCount;
    uint32_t* both = (uint32_t*)sdl.malloc(frames * 2 * sizeof(uint32_t));
    if (!both)
        return nullptr;
    memcpy(both, sample->frames, frames * sizeof(uint32_t));
    for (size_t i = 0; i < frames; ++i)
        both[frames + i] = both[frames - 1 - i];
    sample->bidiFrames = (int16_t*)both;
    return sample->bidiFrames;
}

// Called with the device locked.
static void start(int channel, const int16_t* frames, uint32_t frameCount, bool looping)
{
    MixChannel& mix = soundChannels[channel];
    mix.frames = frames;
    mix.frameCount = frameCount;
    mix.position = 0;
    mix.looping = looping;
    mix.paused = false;
    mix.started = ++starts;
}

// The first idle channel of the pool, else the one that started longest ago. Called with the device locked.
static int freeChannel()
{
    int oldest = SOUND_FIXED_CHANNELS;
    for (int i = SOUND_FIXED_CHANNELS; i < SOUND_MIX_CHANNELS; ++i) {
        if (!soundChannels[i].frames)
            return i;
        if (soundChannels[i].started < soundChannels[oldest].started)
            oldest = i;
    }
    return oldest;
}

void soundPlay(int channel, SoundSample* sample)
{
    if (!device || !sample)
        return;
    if (channel != FSOUND_FREE && !validChannel(channel))
        return;
    lockSound();
    int mixChannel = channel == FSOUND_FREE ? freeChannel() : channel;
    channels[mixChannel].sample = sample;
    applyVolume(mixChannel);
    start(mixChannel, sample->frames, sample->frameCount, false);
    unlockSound();
}

void soundSetPaused(int channel, bool paused)
{
    if (!device || !validChannel(channel))
        return;
    lockSound();
    soundChannels[channel].paused = paused;
    unlockSound();
}

void soundSetLoopMode(int channel, int mode)
{
    if (!device || !validChannel(channel) || !channels[channel].sample)
        return;
    if (mode != SOUND_LOOP_BIDI && mode != SOUND_LOOP_NORMAL)
        return;
    SoundSample* sample = channels[channel].sample;
    lockSound();
    // Looping starts the sound again from its first frame, paused if it was.
    bool paused = soundChannels[channel].paused;
    int16_t* bidi = mode == SOUND_LOOP_BIDI ? bidiFramesOf(sample) : nullptr;
    if (bidi)
        start(channel, bidi, sample->frameCount * 2, true);
    else
        start(channel, sample->frames, sample->frameCount, true);
    soundChannels[channel].paused = paused;
    unlockSound();
}

void soundSetVolume(int channel, int volume)
{
    if (!device || !validChannel(channel))
        return;
    lockSound();
    channels[channel].volume = clampVolume(volume);
    applyVolume(channel);
    unlockSound();
}

int soundGetMasterVolume()
{
    return masterVolume;
}

void soundSetMasterVolume(int volume)
{
    masterVolume = clampVolume(volume);
    if (!device)
        return;
    lockSound();
    for (int i = 0; i < SOUND_MIX_CHANNELS; ++i)
        applyVolume(i);
    unlockSound();
}

void soundFreeSample(SoundSample* sample)
{
    if (!sample)
        return;
    lockSound();
    // Freeing a sample stops every channel that plays it.
    for (int i = 0; i < SOUND_MIX_CHANNELS; ++i) {
        if (channels[i].sample == sample)
            channels[i].sample = nullptr;
        const int16_t* frames = soundChannels[i].frames;
        if (frames && (frames == sample->frames || frames == sample->bidiFrames))
            soundChannels[i].frames = nullptr;
    }
    unlockSound();
    sdl.free(sample->bidiFrames);
    sdl.free(sample->frames);
    delete sample;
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
