// The tests' ear on the silent sound layer.
#include "support/sound_recorder.h"

#include "sound/sound_silent.h"

std::vector<SoundCall> soundCalls;

// The stem of a sample's file ("fuse" for ./sounds/fuse.wav), as tests name samples.
static std::string stemOf(const char* path)
{
    std::string stem = path;
    size_t slash = stem.find_last_of('/');
    if (slash != std::string::npos)
        stem = stem.substr(slash + 1);
    size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos)
        stem = stem.substr(0, dot);
    return stem;
}

static void recordCall(const SoundCallEvent& call)
{
    static const char* const names[][2] = {{"i", "init"},  {"l", "load"},   {"p", "play"},
                                           {"s", "pause"}, {"o", "loop"},   {"v", "volume"},
                                           {"m", "master"}, {"f", "free"},  {"c", "close"}};
    const char* op = "?";
    for (const auto& name : names)
        if (name[0][0] == call.op)
            op = name[1];
    // A play without a sample does nothing audible, so tests never see it.
    if (call.op == 'p' && !call.path[0])
        return;
    soundCalls.push_back({op, call.channel, stemOf(call.path), call.value});
}

// Every test program records from its first call on: the silent layer tells this recorder.
static const bool recording = (soundListener = recordCall, true);

void clearSoundCalls()
{
    soundCalls.clear();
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
