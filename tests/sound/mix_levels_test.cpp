// The generated sounds through the layer and the mixer, as the game sets them up: what a player hears.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assetgen.h"
#include "sound/format.h"
#include "sound/sound.h"
#include "sound/sound_device.h"

namespace {

class MixLevels : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string root = (std::filesystem::temp_directory_path() / ("kabumi_mix_" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(root + "/sounds");
        generateSounds(root);
        ASSERT_TRUE(soundInit(SOUND_RATE, 32, 0));
        for (const auto& entry : std::filesystem::directory_iterator(root + "/sounds"))
            samples[entry.path().stem().string()] = soundLoadSample(entry.path().c_str());
        std::filesystem::remove_all(root);
        ASSERT_EQ(samples.size(), 19u);
        for (const auto& [name, sample] : samples)
            ASSERT_NE(sample, nullptr) << name;
        soundSetMasterVolume(200);  // the start value
    }
    void TearDown() override
    {
        for (const auto& [name, sample] : samples)
            soundFreeSample(sample);
        soundClose();
    }

    // Starts a looping channel as the start-up does, then lets it play.
    void loop(int channel, const char* name, int volume)
    {
        soundPlay(channel, samples.at(name));
        soundSetPaused(channel, true);
        soundSetLoopMode(channel, SOUND_LOOP_BIDI);
        soundSetVolume(channel, volume);
        soundSetPaused(channel, false);
    }

    // The channels as they stand, each from its first frame, mixed for the given seconds away from the device.
    std::vector<int16_t> render(double seconds, std::vector<double>* exact = nullptr)
    {
        lockSound();
        std::vector<MixChannel> records(soundChannels, soundChannels + SOUND_MIX_CHANNELS);
        unlockSound();
        for (MixChannel& record : records)
            record.position = 0;
        const int frames = (int)(seconds * SOUND_RATE);
        if (exact) {
            // The same sum in doubles, without clipping.
            exact->assign((size_t)frames * SOUND_CHANNELS, 0.0);
            for (const MixChannel& r : records)
                for (int f = 0; r.frames && !r.paused && f < frames && (r.looping || (uint32_t)f < r.frameCount); ++f)
                    for (int c = 0; c < SOUND_CHANNELS; ++c)
                        (*exact)[(size_t)f * SOUND_CHANNELS + c] +=
                            r.frames[(size_t)(f % r.frameCount) * SOUND_CHANNELS + c] * (double)r.volume / MIX_FULL_VOLUME;
        }
        std::vector<int16_t> out((size_t)frames * SOUND_CHANNELS);
        // Device-sized buffers, so loops and ends fall across buffer edges as they do in play.
        for (int done = 0; done < frames; done += 1024)
            mixChannels(records.data(), SOUND_MIX_CHANNELS, out.data() + (size_t)done * SOUND_CHANNELS,
                        std::min(1024, frames - done));
        return out;
    }

    std::map<std::string, SoundSample*> samples;
};

double decibels(double v) { return 20.0 * std::log10(std::max(v, 1e-12) / 32768.0); }

double peakOf(const std::vector<int16_t>& s)
{
    double peak = 0;
    for (int16_t v : s)
        peak = std::max(peak, std::fabs((double)v));
    return peak;
}

double rmsOf(const std::vector<int16_t>& s)
{
    double sum = 0;
    for (int16_t v : s)
        sum += (double)v * v;
    return std::sqrt(sum / std::max<size_t>(s.size(), 1));
}

}  // namespace

// A burst with its whoosh and a kill, over the fuse, a walk and twenty enemies' chatter, at the start volume.
TEST_F(MixLevels, TheBusiestMomentIsTheExactSumAndNeverClips)
{
    soundPlay(1, samples.at("explo"));
    soundPlay(6, samples.at("fire"));
    soundPlay(FSOUND_FREE, samples.at("kill"));
    loop(2, "fuse", 255);
    loop(9, "walk", 255);
    loop(12, "talking1", 255);
    loop(13, "talking2", 255);
    loop(14, "talking3", 255);
    loop(15, "talk", 200);
    std::vector<double> exact;
    std::vector<int16_t> mix = render(1.0, &exact);
    double furthest = 0, exactPeak = 0;
    for (size_t i = 0; i < mix.size(); ++i) {
        furthest = std::max(furthest, std::fabs(mix[i] - exact[i]));
        exactPeak = std::max(exactPeak, std::fabs(exact[i]));
    }
    // Each of the nine channels rounds towards zero once.
    EXPECT_LT(furthest, 9.0);
    EXPECT_LT(exactPeak, 32767.0) << "the sum itself stays inside 16 bits";
    printf("busiest moment at master 200: peak %.2f dB\n", decibels(peakOf(mix)));
}

// Each effect alone on its channel at the start volume: over its first 200 ms the burst is the loudest.
TEST_F(MixLevels, TheBurstIsTheLoudestEffect)
{
    const char* const oneShots[] = {"die1", "die2", "drop", "error", "exitHit", "fire", "kill",
                                    "powerUp", "progress", "restart", "tada"};
    auto loudness = [&](const char* name) {
        soundPlay(1, samples.at(name));
        double rms = decibels(rmsOf(render(0.2)));
        printf("%-9s first 200 ms RMS %.2f dB\n", name, rms);
        return rms;
    };
    double burst = loudness("explo");
    for (const char* name : oneShots)
        EXPECT_LT(loudness(name), burst - 3.0) << name;
}
