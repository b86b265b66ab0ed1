// The trace's ear on the silent sound layer: every call, in order, folded into one running hash.
#include <cstdio>
#include <cstring>

#include "sound/sound_silent.h"
#include "trace_sound.h"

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

// Plays counted per sample file; the game has fewer files than this.
static struct {
    char path[64];
    long plays;
} played[32];
static int playedCount = 0;

// A call is its kind, its channel, the file of its sample (or nothing) and its value.
static void traceCall(const SoundCallEvent& call)
{
    soundTraceHash = traceBytes(soundTraceHash, &call.op, 1);
    soundTraceHash = traceBytes(soundTraceHash, &call.channel, sizeof call.channel);
    soundTraceHash = traceBytes(soundTraceHash, call.path, strlen(call.path) + 1);
    soundTraceHash = traceBytes(soundTraceHash, &call.value, sizeof call.value);
    ++soundTraceCalls;
    if (call.op != 'p' || !call.path[0])
        return;
    int i = 0;
    while (i < playedCount && strcmp(played[i].path, call.path) != 0)
        ++i;
    if (i == playedCount && playedCount < 32)
        snprintf(played[playedCount++].path, sizeof played[0].path, "%s", call.path);
    if (i < playedCount)
        ++played[i].plays;
}

long soundTracePlays(const char* path)
{
    for (int i = 0; i < playedCount; ++i)
        if (strcmp(played[i].path, path) == 0)
            return played[i].plays;
    return 0;
}

void resetSoundTrace()
{
    soundListener = traceCall;
    soundTraceHash = TRACE_START;
    soundTraceCalls = 0;
    resetSilentSound();
    for (int i = 0; i < playedCount; ++i)
        played[i].plays = 0;
}
