// A silent sound layer for tools without audio (benchmarks, fuzzers): every request is accepted, nothing plays.
#include "sound/sound.h"

struct SoundSample {
    int unused;
};

static SoundSample silentSample;
static int masterVolume = 255;

bool soundInit(int, int, int)
{
    return true;
}

SoundSample* soundLoadSample(const char*)
{
    return &silentSample;
}

void soundPlay(int, SoundSample*) {}
void soundSetPaused(int, bool) {}
void soundSetLoopMode(int, int) {}
void soundSetVolume(int, int) {}

int soundGetMasterVolume()
{
    return masterVolume;
}

void soundSetMasterVolume(int volume)
{
    masterVolume = volume;
}

void soundFreeSample(SoundSample*) {}
void soundClose() {}
