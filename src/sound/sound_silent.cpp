// A silent sound layer for tools and tests without audio: every request is accepted, nothing plays, a listener may watch.
#include "sound/sound_silent.h"

#include <cstdio>
#include <cstring>

#include "sound/sound.h"

struct SoundSample {
    char path[64];
};

void (*soundListener)(const SoundCallEvent& call) = nullptr;

// One handle per file for the whole run, like a mixer that keeps what it loaded; the game has 19 files.
static const int MAX_SAMPLES = 32;
static SoundSample samples[MAX_SAMPLES];
static int sampleCount = 0;
static int masterVolume = 255;

static void tell(char op, int channel, const SoundSample* sample, int value)
{
    if (soundListener)
        soundListener(SoundCallEvent{op, channel, sample ? sample->path : "", value});
}

void resetSilentSound()
{
    masterVolume = 255;
}

bool soundInit(int mixRate, int maxChannels, int flags)
{
    tell('i', maxChannels, nullptr, mixRate + flags);
    return true;
}

SoundSample* soundLoadSample(const char* path)
{
    SoundSample* found = nullptr;
    for (int i = 0; i < sampleCount && !found; ++i)
        if (strcmp(samples[i].path, path) == 0)
            found = &samples[i];
    if (!found && sampleCount < MAX_SAMPLES) {
        found = &samples[sampleCount++];
        snprintf(found->path, sizeof found->path, "%s", path);
    }
    tell('l', 0, found, 0);
    return found;
}

static bool muted;

void soundMute(bool mute)
{
    muted = mute;
}

void soundPlay(int channel, SoundSample* sample)
{
    if (!muted)
        tell('p', channel, sample, 0);
}

void soundSetPaused(int channel, bool paused)
{
    tell('s', channel, nullptr, paused);
}

void soundSetLoopMode(int channel, int mode)
{
    tell('o', channel, nullptr, mode);
}

void soundSetVolume(int channel, int volume)
{
    tell('v', channel, nullptr, volume);
}

int soundGetMasterVolume()
{
    return masterVolume;
}

void soundSetMasterVolume(int volume)
{
    masterVolume = volume;
    tell('m', 0, nullptr, volume);
}

void soundFreeSample(SoundSample* sample)
{
    tell('f', 0, sample, 0);
}

void soundClose()
{
    tell('c', 0, nullptr, 0);
}
