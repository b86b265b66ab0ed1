// The tests' ear on the silent sound layer: every call is kept so tests can check channels and volumes.
#pragma once

#include <string>
#include <vector>

struct SoundCall {
    std::string op;  // "init", "load", "play", "pause", "loop", "volume", "master", "free", "close"
    int channel;     // channel; 0 for calls that name none
    std::string sample;  // stem of the sample's file ("explo"), empty when none
    int value;           // paused flag, loop mode or volume
};

extern std::vector<SoundCall> soundCalls;

void clearSoundCalls();
// Calls of one kind on one channel, in order.
std::vector<SoundCall> callsOn(const std::string& op, int channel);
// The channels a sample was played on, in order.
std::vector<int> channelsPlayed(const std::string& sample);

// Current state of one channel as the calls left it.
struct ChannelState {
    std::string sample;
    bool paused;
    int volume;
};
ChannelState channelState(int channel);
