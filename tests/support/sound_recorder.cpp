// A recording stand-in for the sound layer.
#include "support/sound_recorder.h"

#include <cstring>
#include <map>

#include "sound/sound.h"

struct SoundSample {
    std::string name;
};

std::vector<SoundCall> soundCalls;
static int masterVolume = 255;
static std::map<std::string, SoundSample*> loaded;

void clearSoundCalls()
{
    soundCalls.clear();
}

std::string sampleName(const SoundSample* sample)
{
    return sample ? sample->name : std::string();
}

static void record(const char* op, int channel, const SoundSample* sample, int value)
{
    soundCalls.push_back({op, channel, sampleName(sample), value});
}

bool soundInit(int mixRate, int maxChannels, int flags)
{
    record("init", maxChannels, nullptr, mixRate + flags);
    return true;
}

SoundSample* soundLoadSample(const char* path)
{
    std::string stem = path;
    size_t slash = stem.find_last_of('/');
    if (slash != std::string::npos)
        stem = stem.substr(slash + 1);
    size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos)
        stem = stem.substr(0, dot);
    // One handle per file for the whole test run, so handles stay valid across tests.
    SoundSample*& sample = loaded[stem];
    if (!sample)
        sample = new SoundSample{stem};
    record("load", 0, sample, 0);
    return sample;
}

void soundPlay(int channel, SoundSample* sample)
{
    if (sample)
        record("play", channel, sample, 0);
}

void soundSetPaused(int channel, bool paused)
{
    record("pause", channel, nullptr, paused ? 1 : 0);
}

void soundSetLoopMode(int channel, int mode)
{
    record("loop", channel, nullptr, mode);
}

void soundSetVolume(int channel, int volume)
{
    record("volume", channel, nullptr, volume);
}

int soundGetMasterVolume()
{
    return masterVolume;
}

void soundSetMasterVolume(int volume)
{
    masterVolume = volume;
    record("master", 0, nullptr, volume);
}

void soundFreeSample(SoundSample* sample)
{
    record("free", 0, sample, 0);
}

void soundClose()
{
    record("close", 0, nullptr, 0);
}

std::vector<SoundCall> callsOn(const std::string& op, int channel)
{
    std::vector<SoundCall> found;
    for (const SoundCall& call : soundCalls)
        if (call.op == op && call.channel == channel)
            found.push_back(call);
    return found;
}

std::vector<int> channelsPlayed(const std::string& sample)
{
    std::vector<int> found;
    for (const SoundCall& call : soundCalls)
        if (call.op == "play" && call.sample == sample)
            found.push_back(call.channel);
    return found;
}

ChannelState channelState(int channel)
{
    ChannelState state{"", false, -1};
    for (const SoundCall& call : soundCalls) {
        if (call.channel != channel)
            continue;
        if (call.op == "play") {
            state.sample = call.sample;
            state.paused = false;
        } else if (call.op == "pause") {
            state.paused = call.value != 0;
        } else if (call.op == "volume") {
            state.volume = call.value;
        }
    }
    return state;
}
