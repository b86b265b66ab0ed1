// The mixer: channels of 16-bit interleaved frames, each scaled by its volume, summed into the device's buffer.
#pragma once

#include <cstdint>

// A channel's volume at full scale; a sample at volume v sounds v/MIX_FULL_VOLUME as loud.
const int MIX_FULL_VOLUME = 128;

struct MixChannel {
    const int16_t* frames;  // SOUND_CHANNELS values a frame; null while the channel is idle
    uint32_t frameCount;
    uint32_t position;  // the next frame to play
    bool looping;       // back to the first frame at the end, for ever
    bool paused;        // holds its place, adds nothing
    int volume;         // 0 to MIX_FULL_VOLUME
    uint64_t started;   // order of the starts: the oldest free channel is the one taken over
};

// Overwrites out with frames frames of the channels' sum, clipped to 16 bits, and moves the channels on;
// a channel that plays its last frame without looping goes idle.
void mixChannels(MixChannel* channels, int count, int16_t* out, int frames);
