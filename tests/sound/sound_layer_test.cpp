// The sound layer on SDL's audio device: fixed channels, free requests, volumes, loops, files, no device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "sound/format.h"
#include "sound/sound.h"
#include "sound/sound_device.h"

namespace {

// A 16-bit mono tone; the default second is long enough to still be playing when a test looks.
// CTest runs these tests as parallel processes, so each process writes its own file.
std::string writeTone(const char* name, double seconds = 1.0)
{
    std::string path = std::string("/tmp/kabumi-sound-test-") + name + "-" + std::to_string(getpid()) + ".wav";
    const int rate = 22050;
    std::vector<int16_t> samples((size_t)(rate * seconds));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (int16_t)(8000 * std::sin(i * 0.05));
    uint32_t dataBytes = samples.size() * 2;
    FILE* file = fopen(path.c_str(), "wb");
    auto put = [&](uint32_t v, int bytes) {
        for (int b = 0; b < bytes; ++b)
            fputc((v >> (8 * b)) & 0xff, file);
    };
    fwrite("RIFF", 1, 4, file);
    put(36 + dataBytes, 4);
    fwrite("WAVEfmt ", 1, 8, file);
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    fwrite("data", 1, 4, file);
    put(dataBytes, 4);
    if (!samples.empty())
        fwrite(samples.data(), 2, samples.size(), file);
    fclose(file);
    return path;
}

// The layer reads the whole file on load, so the file can go straight away.
SoundSample* loadTone(const char* name, double seconds = 1.0)
{
    std::string path = writeTone(name, seconds);
    SoundSample* sample = soundLoadSample(path.c_str());
    std::remove(path.c_str());
    return sample;
}

// A copy of a channel's record, taken under the lock the device's thread mixes under.
MixChannel channelRecord(int channel)
{
    lockSound();
    MixChannel record = soundChannels[channel];
    unlockSound();
    return record;
}

bool playing(int channel)
{
    return channelRecord(channel).frames != nullptr;
}

class SoundLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(soundInit(44100, 32, 0)) << "the dummy driver always opens";
        sample = loadTone("tone");
        ASSERT_NE(sample, nullptr);
    }
    void TearDown() override
    {
        soundFreeSample(sample);
        soundClose();
    }
    SoundSample* sample = nullptr;
};

}  // namespace

TEST_F(SoundLayer, FreeRequestsNeverTakeAFixedChannelAndReplaceTheOldest)
{
    for (int i = 0; i < 60; ++i)
        soundPlay(FSOUND_FREE, sample);
    for (int channel = 0; channel < SOUND_FIXED_CHANNELS; ++channel)
        EXPECT_FALSE(playing(channel)) << "fixed channel " << channel;
    // All 32 pool channels are busy with a second-long tone: the last 28 requests each took the oldest.
    uint64_t first = UINT64_MAX, last = 0;
    for (int channel = SOUND_FIXED_CHANNELS; channel < SOUND_MIX_CHANNELS; ++channel) {
        MixChannel record = channelRecord(channel);
        EXPECT_NE(record.frames, nullptr) << "pool channel " << channel;
        first = std::min(first, record.started);
        last = std::max(last, record.started);
    }
    EXPECT_EQ(last - first, uint64_t(SOUND_MIX_CHANNELS - SOUND_FIXED_CHANNELS - 1)) << "the newest 32 starts";
}

TEST_F(SoundLayer, FixedChannelsPlayPauseAndResume)
{
    soundPlay(4, sample);
    EXPECT_TRUE(playing(4));
    soundSetPaused(4, true);
    EXPECT_TRUE(channelRecord(4).paused);
    EXPECT_TRUE(playing(4)) << "a paused channel keeps its sound";
    soundSetPaused(4, false);
    EXPECT_FALSE(channelRecord(4).paused);
    soundSetPaused(4, true);
    soundPlay(4, sample);  // a new request on a channel replaces what plays there, and plays
    EXPECT_TRUE(playing(4));
    EXPECT_FALSE(channelRecord(4).paused);
    EXPECT_FALSE(channelRecord(4).looping);
}

TEST_F(SoundLayer, MasterVolumeReadsBackAndScalesChannels)
{
    const struct {
        int master, channel, mixer;
    } cases[] = {{255, 255, MIX_FULL_VOLUME}, {200, 255, 200 * MIX_FULL_VOLUME / 255}, {0, 255, 0},
                 {255, 0, 0}, {255, 110, 110 * MIX_FULL_VOLUME / 255}, {200, 110, 200 * 110 * MIX_FULL_VOLUME / (255 * 255)}};
    for (const auto& c : cases) {
        soundSetMasterVolume(c.master);
        soundSetVolume(15, c.channel);
        EXPECT_EQ(soundGetMasterVolume(), c.master);
        EXPECT_EQ(channelRecord(15).volume, c.mixer) << c.master << " x " << c.channel;
    }
    soundSetMasterVolume(300);
    EXPECT_EQ(soundGetMasterVolume(), 255);
    soundSetVolume(15, -4);
    EXPECT_EQ(channelRecord(15).volume, 0);
}

// Waits (up to a generous bound, never a pass/fail time) until the device has finished a channel.
bool finishes(int channel)
{
    for (int waited = 0; waited < 10000 && playing(channel); waited += 10)
        SDL_Delay(10);
    return !playing(channel);
}

TEST_F(SoundLayer, LoopingChannelStaysPausedUntilResumedAndKeepsPlaying)
{
    SoundSample* blip = loadTone("blip", 0.1);
    soundPlay(2, blip);
    soundSetPaused(2, true);
    soundSetLoopMode(2, SOUND_LOOP_BIDI);
    EXPECT_TRUE(channelRecord(2).paused) << "switching the loop on must not start a paused channel";
    soundSetPaused(2, false);
    // Three single blips on another channel measure out more than one forwards-and-back pass.
    for (int i = 0; i < 3; ++i) {
        soundPlay(3, blip);
        EXPECT_TRUE(finishes(3)) << "a plain request plays once";
    }
    EXPECT_TRUE(playing(2)) << "the looping channel still plays";
    soundFreeSample(blip);
    EXPECT_FALSE(playing(2)) << "freeing a sample stops its channels";
}

// The loop is the sample forwards, then its whole frames backwards.
TEST_F(SoundLayer, BidirectionalLoopReversesWholeFrames)
{
    soundPlay(2, sample);
    MixChannel once = channelRecord(2);
    soundSetPaused(2, true);
    soundSetLoopMode(2, SOUND_LOOP_BIDI);
    MixChannel loop = channelRecord(2);
    ASSERT_NE(loop.frames, nullptr);
    EXPECT_TRUE(loop.looping);
    EXPECT_EQ(loop.position, 0u) << "the loop starts from the first frame";
    ASSERT_EQ(loop.frameCount, 2 * once.frameCount);
    const size_t frame = SOUND_CHANNELS;
    size_t wrong = 0;
    for (size_t i = 0; i < once.frameCount; ++i) {
        wrong += memcmp(loop.frames + i * frame, once.frames + i * frame, frame * sizeof(int16_t)) != 0;
        wrong += memcmp(loop.frames + (loop.frameCount - 1 - i) * frame, once.frames + i * frame,
                        frame * sizeof(int16_t)) != 0;
    }
    EXPECT_EQ(wrong, 0u) << "of " << once.frameCount << " frames";
}

// The generated sounds are already in the device's format; a file in another one is converted as it is read.
TEST_F(SoundLayer, OtherFormatsAreReadInTheDevicesFormat)
{
    soundPlay(5, sample);
    MixChannel record = channelRecord(5);
    // The tone is a second of 22050 Hz mono.
    EXPECT_NEAR(record.frameCount, SOUND_RATE, SOUND_RATE / 100);
    size_t unequal = 0, sound = 0;
    for (uint32_t f = 0; f < record.frameCount; ++f) {
        unequal += record.frames[f * SOUND_CHANNELS] != record.frames[f * SOUND_CHANNELS + 1];
        sound += std::abs(record.frames[f * SOUND_CHANNELS]) > 4000;
    }
    EXPECT_EQ(unequal, 0u) << "mono reaches both sides alike";
    EXPECT_GT(sound, record.frameCount / 4);
}

// A WAV file that holds no sample at all (in another format, so it goes through the converter) loads as
// silence: played, looped both ways and mixed, it leaves its channel idle and touches no buffer it lacks.
TEST_F(SoundLayer, AFileWithoutSamplesIsASilentSample)
{
    SoundSample* empty = loadTone("empty", 0.0);
    ASSERT_NE(empty, nullptr) << "an empty file is a sound, not an unreadable one";
    soundPlay(6, empty);
    EXPECT_FALSE(playing(6));
    soundPlay(FSOUND_FREE, empty);
    for (int mode : {SOUND_LOOP_BIDI, SOUND_LOOP_NORMAL}) {
        soundPlay(9, empty);
        soundSetLoopMode(9, mode);
        EXPECT_FALSE(playing(9)) << mode;
    }
    lockSound();
    int16_t out[256 * SOUND_CHANNELS];
    mixChannels(soundChannels, SOUND_MIX_CHANNELS, out, 256);
    unlockSound();
    for (int16_t value : out)
        EXPECT_EQ(value, 0);
    soundFreeSample(empty);
}

TEST_F(SoundLayer, RequestsOutsideTheChannelsOrWithoutASampleDoNothing)
{
    soundPlay(7, nullptr);
    EXPECT_FALSE(playing(7));
    soundPlay(99, sample);
    soundPlay(-5, sample);
    soundPlay(SOUND_FIXED_CHANNELS, sample);
    soundSetVolume(99, 10);
    soundSetPaused(-3, true);
    soundSetLoopMode(7, SOUND_LOOP_BIDI);  // nothing on the channel to loop
    for (int channel = 0; channel < SOUND_MIX_CHANNELS; ++channel)
        EXPECT_FALSE(playing(channel)) << channel;
}

TEST_F(SoundLayer, InterruptAndTerminateStillEndTheProcess)
{
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction now;
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "signal " << signal << " is caught";
    }
}

TEST(SoundLayerFiles, UnreadableSampleIsANullHandleWithOneLine)
{
    ASSERT_TRUE(soundInit(44100, 32, 0));
    std::string garbage = "/tmp/kabumi-sound-test-garbage-" + std::to_string(getpid()) + ".wav";
    FILE* file = fopen(garbage.c_str(), "wb");
    fputs("RIFF\x10\0\0\0WAVEdata this is no sound", file);
    fclose(file);
    for (std::string path : {std::string("/tmp/kabumi-no-such-sound.wav"), garbage}) {
        testing::internal::CaptureStdout();
        SoundSample* missing = soundLoadSample(path.c_str());
        std::string text = testing::internal::GetCapturedStdout();
        EXPECT_EQ(missing, nullptr);
        EXPECT_EQ(text, "Cannot load sound " + path + ": it stays silent.\n");
        soundPlay(3, missing);
        soundFreeSample(missing);
    }
    std::remove(garbage.c_str());
    soundClose();
}

TEST(SoundLayerDevice, WithoutADeviceEveryCallIsHarmless)
{
    setenv("SDL_AUDIODRIVER", "kabumi-no-such-driver", 1);
    testing::internal::CaptureStdout();
    bool opened = soundInit(44100, 32, 0);
    std::string text = testing::internal::GetCapturedStdout();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(text.rfind("No audio device", 0), 0u) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "exactly one line";
    SoundSample* sample = loadTone("silent");
    EXPECT_EQ(sample, nullptr);
    soundPlay(1, sample);
    soundSetPaused(2, false);
    soundSetLoopMode(2, SOUND_LOOP_BIDI);
    soundSetVolume(12, 255);
    soundSetMasterVolume(180);
    EXPECT_EQ(soundGetMasterVolume(), 180) << "the volume keys still read back what they set";
    soundFreeSample(sample);
    soundClose();
}

// Closed and opened again, the layer plays as before (the game opens it once, the tests many times).
TEST(SoundLayerDevice, ReopensAfterClosing)
{
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(soundInit(44100, 32, 0));
        SoundSample* sample = loadTone("again");
        ASSERT_NE(sample, nullptr);
        soundPlay(1, sample);
        EXPECT_TRUE(playing(1));
        soundClose();
        EXPECT_FALSE(playing(1)) << "closing stops everything";
        soundFreeSample(sample);
    }
}
