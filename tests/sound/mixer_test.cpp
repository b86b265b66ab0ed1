// The mixing function alone: sums, clipping, volumes, pausing, ends and loops, on hand-made frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sound/format.h"
#include "sound/mixer.h"

namespace {

// A channel over the given frames, each value copied to every device channel.
struct Source {
    // Each value is repeated once per device channel, so three values on two channels make six
    // entries. The channel record points into this vector, so a Source must stay where it was
    // built.
    std::vector<int16_t> frames;
    MixChannel channel;
    Source(std::vector<int16_t> values, int volume, bool looping = false)
    {
        for (int16_t v : values)
            for (int c = 0; c < SOUND_CHANNELS; ++c)
                frames.push_back(v);
        // An empty sample still has somewhere to point, as a loaded one does.
        static const int16_t nothing[SOUND_CHANNELS] = {};
        // The count is of frames, one per value, not of int16_t entries.
        channel = MixChannel{values.empty() ? nothing : frames.data(), (uint32_t)values.size(), 0, looping, false,
                             volume, 0};
    }
};

// The first device channel of every mixed frame.
std::vector<int> mix(std::vector<MixChannel*> channels, int frames)
{
    // The mixer works on a plain array, so the records are copied in and written back afterwards.
    // That write-back is how a position, an ending or a loop carries over to the next call.
    std::vector<MixChannel> records;
    for (MixChannel* c : channels)
        records.push_back(*c);
    // The buffer starts at 12345 rather than zero, so a frame the mixer leaves unwritten fails a
    // silence check instead of passing it.
    std::vector<int16_t> out(frames * SOUND_CHANNELS, 12345);
    mixChannels(records.data(), (int)records.size(), out.data(), frames);
    for (size_t i = 0; i < records.size(); ++i)
        *channels[i] = records[i];
    std::vector<int> left;
    for (int f = 0; f < frames; ++f) {
        // Source gave every device channel the same value, so the first and last channel must
        // agree.
        EXPECT_EQ(out[f * SOUND_CHANNELS], out[f * SOUND_CHANNELS + SOUND_CHANNELS - 1]) << "frame " << f;
        left.push_back(out[f * SOUND_CHANNELS]);
    }
    return left;
}

}  // namespace

// Each case mixes one frame from three channels. The total is expected exact and clipped once, so
// 30000 + 30000 − 30000 stays 30000.
TEST(Mixer, SumsInAWiderTypeAndClipsOnlyTheTotal)
{
    const struct {
        std::vector<int16_t> a, b, c;
        std::vector<int> sum;
    } cases[] = {
        {{1000}, {-300}, {5}, {705}},
        {{30000}, {30000}, {0}, {32767}},
        {{-30000}, {-30000}, {0}, {-32768}},
        // Clipping after each addition would give 2767 and -2768 here.
        {{30000}, {30000}, {-30000}, {30000}},
        {{-30000}, {-30000}, {30000}, {-30000}},
        {{32767}, {32767}, {32767}, {32767}},
        {{-32768}, {-32768}, {-32768}, {-32768}},
    };
    for (const auto& c : cases) {
        Source a(c.a, MIX_FULL_VOLUME), b(c.b, MIX_FULL_VOLUME), d(c.c, MIX_FULL_VOLUME);
        EXPECT_EQ(mix({&a.channel, &b.channel, &d.channel}, 1), c.sum) << c.a[0] << " + " << c.b[0] << " + " << c.c[0];
    }
}

// The cases follow value × volume / 128, truncated towards zero. For example, −1001 × 64 / 128 is
// −500.5 and gives −500, and 255 × 127 / 128 is about 253.01 and gives 253.
TEST(Mixer, VolumeScalesEachValueTowardsZero)
{
    const struct {
        int16_t value;
        int volume, scaled;
    } cases[] = {{1000, 64, 500}, {-1001, 64, -500}, {1001, 64, 500}, {32767, 128, 32767}, {-32768, 128, -32768},
                 {-32768, 1, -256}, {255, 127, 253}, {12345, 0, 0}};
    for (const auto& c : cases) {
        Source s({c.value}, c.volume);
        EXPECT_EQ(mix({&s.channel}, 1), std::vector<int>{c.scaled}) << c.value << " at " << c.volume;
    }
}

TEST(Mixer, AOneShotEndsIdleAndTheRestIsSilence)
{
    Source s({1, 2, 3}, MIX_FULL_VOLUME);
    EXPECT_EQ(mix({&s.channel}, 5), (std::vector<int>{1, 2, 3, 0, 0}));
    EXPECT_EQ(s.channel.frames, nullptr);
    EXPECT_EQ(mix({&s.channel}, 2), (std::vector<int>{0, 0}));
}

TEST(Mixer, ALoopStartsAgainAcrossBuffersOfAnyLength)
{
    Source s({1, 2, 3}, MIX_FULL_VOLUME, true);
    // Seven frames end one frame into the third pass. So the next buffer starts at 2, and the one
    // after that wraps back to 1.
    EXPECT_EQ(mix({&s.channel}, 7), (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(mix({&s.channel}, 2), (std::vector<int>{2, 3}));
    EXPECT_EQ(mix({&s.channel}, 1), (std::vector<int>{1}));
    EXPECT_NE(s.channel.frames, nullptr);
}

TEST(Mixer, APausedChannelAddsNothingAndHoldsItsPlace)
{
    Source s({1, 2, 3, 4}, MIX_FULL_VOLUME);
    EXPECT_EQ(mix({&s.channel}, 1), std::vector<int>{1});
    s.channel.paused = true;
    // While paused, the output is zero and the position stays put, so resuming goes on from 2.
    EXPECT_EQ(mix({&s.channel}, 3), (std::vector<int>{0, 0, 0}));
    s.channel.paused = false;
    EXPECT_EQ(mix({&s.channel}, 3), (std::vector<int>{2, 3, 4}));
}

TEST(Mixer, ASilentChannelKeepsTime)
{
    Source s({1, 2, 3, 4}, 0);
    EXPECT_EQ(mix({&s.channel}, 2), (std::vector<int>{0, 0}));
    s.channel.volume = MIX_FULL_VOLUME;
    EXPECT_EQ(mix({&s.channel}, 3), (std::vector<int>{3, 4, 0}));
}

// An empty sample has a pointer but no frames. Looping or not, one mix is expected to end it
// rather than wrap over zero frames.
TEST(Mixer, EmptySamplesNeverHang)
{
    for (bool looping : {false, true}) {
        Source s({}, MIX_FULL_VOLUME, looping);
        ASSERT_NE(s.channel.frames, nullptr);
        EXPECT_EQ(mix({&s.channel}, 3), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(s.channel.frames, nullptr);
    }
}
