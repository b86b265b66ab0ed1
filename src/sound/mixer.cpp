// The mixing itself: no device and no lock here, so tests can feed it channels and read what it makes.
#include "sound/mixer.h"

#include <cstddef>
#include <vector>

#include "sound/format.h"

static int16_t clip(int32_t value)
{
    return value > INT16_MAX ? INT16_MAX : (value < INT16_MIN ? INT16_MIN : (int16_t)value);
}

void mixChannels(MixChannel* channels, int count, int16_t* out, int frames)
{
    // 64 channels of 16 bits sum to at most 22 bits: 32 never overflow, and only the total is clipped.
    thread_local std::vector<int32_t> sum;
    const int values = frames * SOUND_CHANNELS;
    sum.assign(values, 0);
    for (int c = 0; c < count; ++c) {
        MixChannel& channel = channels[c];
        if (!channel.frames || channel.paused)
            continue;
        int done = 0;
        while (done < frames && channel.frames) {
            uint32_t left = channel.frameCount - channel.position;
            int run = left < (uint32_t)(frames - done) ? (int)left : frames - done;
            const int16_t* from = channel.frames + (std::size_t)channel.position * SOUND_CHANNELS;
            int32_t* to = sum.data() + (std::size_t)done * SOUND_CHANNELS;
            // A silent channel still moves on, so it stays in step with what it would have played.
            if (channel.volume > 0)
                for (int i = 0; i < run * SOUND_CHANNELS; ++i)
                    to[i] += from[i] * channel.volume / MIX_FULL_VOLUME;
            done += run;
            channel.position += run;
            if (channel.position >= channel.frameCount) {
                channel.position = 0;
                if (!channel.looping || channel.frameCount == 0)
                    channel.frames = nullptr;
            }
        }
    }
    for (int i = 0; i < values; ++i)
        out[i] = clip(sum[i]);
}
