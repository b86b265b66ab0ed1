// A sound layer that plays nothing and folds every call, in order, into one running hash.
#include <cstdio>
#include <cstring>

#include "sound/sound.h"
#include "trace_sound.h"

struct SoundSample {
    char path[64];
    long plays;
};

uint64_t traceBytes(uint64_t hash, const void* bytes, unsigned long size)
{
    const unsigned char* p = (const unsigned char*)bytes;
    for (unsigned long i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t soundTraceHash = TRACE_START;
long soundTraceCalls = 0;

static SoundSample samples[32];
static int sampleCount = 0;
static int masterVolume = 255;

// A call is its kind, its channel, the file of its sample (or nothing) and its value.
static void traceCall(char op, int channel, const SoundSample* sample, int value)
{
    soundTraceHash = traceBytes(soundTraceHash, &op, 1);
    soundTraceHash = traceBytes(soundTraceHash, &channel, sizeof channel);
    const char* path = sample ? sample->path : "";
    soundTraceHash = traceBytes(soundTraceHash, path, strlen(path) + 1);
    soundTraceHash = traceBytes(soundTraceHash, &value, sizeof value);
    ++soundTraceCalls;
    if (op == 'p' && sample)
        ++const_cast<SoundSample*>(sample)->plays;
}

long soundTracePlays(const char* path)
{
    for (int i = 0; i < sampleCount; ++i)
        if (strcmp(samples[i].path, path) == 0)
            return samples[i].plays;
    return 0;
}

void resetSoundTrace()
{
    soundTraceHash = TRACE_START;
    soundTraceCalls = 0;
    masterVolume = 255;
    for (int i = 0; i < sampleCount; ++i)
        samples[i].plays = 0;
}

bool soundInit(int mixRate, int maxChannels, int flags)
{
    traceCall('i', maxChannels, nullptr, mixRate + flags);
    return true;
}

// One handle per file for the whole run, like a mixer that keeps what it loaded.
SoundSample* soundLoadSample(const char* path)
{
    SoundSample* found = nullptr;
    for (int i = 0; i < sampleCount && !found; ++i)
        if (strcmp(samples[i].path, path) == 0)
            found = &samples[i];
    if (!found && sampleCount < 32) {
        found = &samples[sampleCount++];
        snprintf(found->path, sizeof found->path, "%s", path);
    }
    traceCall('l', 0, found, 0);
    return found;
}

void soundPlay(int channel, SoundSample* sample)
{
    traceCall('p', channel, sample, 0);
}

void soundSetPaused(int channel, bool paused)
{
    traceCall('s', channel, nullptr, paused);
}

void soundSetLoopMode(int channel, int mode)
{
    traceCall('o', channel, nullptr, mode);
}

void soundSetVolume(int channel, int volume)
{
    traceCall('v', channel, nullptr, volume);
}

int soundGetMasterVolume()
{
    return masterVolume;
}

void soundSetMasterVolume(int volume)
{
    masterVolume = volume;
    traceCall('m', 0, nullptr, volume);
}

void soundFreeSample(SoundSample* sample)
{
    traceCall('f', 0, sample, 0);
}

void soundClose()
{
    traceCall('c', 0, nullptr, 0);
}
