// The sound layer's channels over our mixer: fixed channels 0-31 as numbered, a pool above them for free
// requests, volumes, loops and the master volume, whichever device plays the mix.
#include <cstdlib>
#include <cstring>

#include "sound/format.h"
#include "sound/sound.h"
#include "sound/sound_device.h"

struct ChannelState {
    SoundSample* sample;
    int volume;  // 0-255, before the master volume
};

MixChannel soundChannels[SOUND_MIX_CHANNELS];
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

// Called with the device locked.
static void applyVolume(int channel)
{
    soundChannels[channel].volume = channels[channel].volume * masterVolume * MIX_FULL_VOLUME / (255 * 255);
}

void resetSoundChannels()
{
    memset(soundChannels, 0, sizeof soundChannels);
    for (int i = 0; i < SOUND_MIX_CHANNELS; ++i) {
        channels[i] = ChannelState{nullptr, 255};
        applyVolume(i);
    }
}

void mixSoundChannels(int16_t* out, int frames)
{
    mixChannels(soundChannels, SOUND_MIX_CHANNELS, out, frames);
}

// The sample followed by its reverse, so a plain loop of it sounds like a ping-pong loop.
static int16_t* bidiFramesOf(SoundSample* sample)
{
    if (sample->bidiFrames || sample->frameCount == 0)
        return sample->bidiFrames;
    // A frame is one 32-bit word (two 16-bit sides), so the reverse moves whole words.
    static_assert(SOUND_CHANNELS * sizeof(int16_t) == sizeof(uint32_t), "a frame is one word");
    const size_t frames = sample->frameCount;
    uint32_t* both = (uint32_t*)malloc(frames * 2 * sizeof(uint32_t));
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

static bool muted;

void soundMute(bool mute)
{
    muted = mute;
}

void soundPlay(int channel, SoundSample* sample)
{
    if (!soundDeviceOpen() || !sample || muted)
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
    if (!soundDeviceOpen() || !validChannel(channel))
        return;
    lockSound();
    soundChannels[channel].paused = paused;
    unlockSound();
}

void soundSetLoopMode(int channel, int mode)
{
    if (!soundDeviceOpen() || !validChannel(channel) || !channels[channel].sample)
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
    if (!soundDeviceOpen() || !validChannel(channel))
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
    if (!soundDeviceOpen())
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
    free(sample->bidiFrames);
    freeSampleFrames(sample);
    delete sample;
}
