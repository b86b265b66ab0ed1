// The sound layer over SDL2_mixer: fixed channels, free requests, volumes, loops, missing files, no device.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "sound/sound.h"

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

TEST_F(SoundLayer, FreeRequestsNeverTakeAFixedChannel)
{
    for (int i = 0; i < 60; ++i)
        soundPlay(FSOUND_FREE, sample);
    for (int channel = 0; channel < 32; ++channel)
        EXPECT_EQ(Mix_Playing(channel), 0) << "fixed channel " << channel;
    EXPECT_GT(Mix_Playing(-1), 0);
}

TEST_F(SoundLayer, FixedChannelsPlayPauseAndResume)
{
    soundPlay(4, sample);
    EXPECT_EQ(Mix_Playing(4), 1);
    soundSetPaused(4, true);
    EXPECT_EQ(Mix_Paused(4), 1);
    soundSetPaused(4, false);
    EXPECT_EQ(Mix_Paused(4), 0);
    soundPlay(4, sample);  // a new request on a channel replaces what plays there
    EXPECT_EQ(Mix_Playing(4), 1);
}

TEST_F(SoundLayer, MasterVolumeReadsBackAndScalesChannels)
{
    const struct {
        int master, channel, mixer;
    } cases[] = {{255, 255, MIX_MAX_VOLUME}, {200, 255, 200 * MIX_MAX_VOLUME / 255}, {0, 255, 0},
                 {255, 0, 0}, {255, 110, 110 * MIX_MAX_VOLUME / 255}};
    for (const auto& c : cases) {
        soundSetMasterVolume(c.master);
        soundSetVolume(15, c.channel);
        EXPECT_EQ(soundGetMasterVolume(), c.master);
        EXPECT_EQ(Mix_Volume(15, -1), c.mixer) << c.master << " x " << c.channel;
    }
    soundSetMasterVolume(300);
    EXPECT_EQ(soundGetMasterVolume(), 255);
}

// Waits (up to a generous bound, never a pass/fail time) until the mixer has finished a channel.
bool finishes(int channel)
{
    for (int waited = 0; waited < 10000 && Mix_Playing(channel); waited += 10)
        SDL_Delay(10);
    return !Mix_Playing(channel);
}

TEST_F(SoundLayer, LoopingChannelStaysPausedUntilResumedAndKeepsPlaying)
{
    SoundSample* blip = loadTone("blip", 0.1);
    soundPlay(2, blip);
    soundSetPaused(2, true);
    soundSetLoopMode(2, SOUND_LOOP_BIDI);
    EXPECT_EQ(Mix_Paused(2), 1) << "switching the loop on must not start a paused channel";
    soundSetPaused(2, false);
    // Three single blips on another channel measure out more than one forwards-and-back pass.
    for (int i = 0; i < 3; ++i) {
        soundPlay(3, blip);
        EXPECT_TRUE(finishes(3)) << "a plain request plays once";
    }
    EXPECT_EQ(Mix_Playing(2), 1) << "the looping channel still plays";
    soundFreeSample(blip);
    EXPECT_EQ(Mix_Playing(2), 0) << "freeing a sample stops its channels";
}

// The loop's second half is the first half backwards, whole frames at a time, in whatever format the device
// was really opened with (the mixer converts every sample to it).
TEST_F(SoundLayer, BidirectionalLoopReversesWholeFramesOfTheDeviceFormat)
{
    const struct {
        Uint16 format;
        int channels;
    } devices[] = {{AUDIO_S16SYS, 2}, {AUDIO_S16SYS, 1}, {AUDIO_S16SYS, 6}, {AUDIO_U8, 1},
                   {AUDIO_F32SYS, 4}, {AUDIO_S32SYS, 2}};
    for (const auto& device : devices) {
        SCOPED_TRACE(std::to_string(SDL_AUDIO_BITSIZE(device.format)) + " bits, " +
                     std::to_string(device.channels) + " channels");
        // A device that gave another layout than the one asked for.
        Mix_CloseAudio();
        ASSERT_EQ(Mix_OpenAudio(44100, device.format, device.channels, 1024), 0) << SDL_GetError();
        Mix_AllocateChannels(64);
        SoundSample* blip = loadTone("bidi", 0.05);
        ASSERT_NE(blip, nullptr);
        soundPlay(2, blip);
        soundSetLoopMode(2, SOUND_LOOP_BIDI);
        Mix_Chunk* chunk = Mix_GetChunk(2);
        ASSERT_NE(chunk, nullptr);
        const size_t frame = SDL_AUDIO_BITSIZE(device.format) / 8 * device.channels;
        const size_t half = chunk->alen / 2;
        ASSERT_EQ(chunk->alen % 2, 0u);
        ASSERT_EQ(half % frame, 0u);
        ASSERT_GT(half / frame, 100u);
        size_t wrong = 0;
        for (size_t i = 0; i < half / frame; ++i)
            wrong += memcmp(chunk->abuf + half + i * frame, chunk->abuf + half - (i + 1) * frame, frame) != 0;
        EXPECT_EQ(wrong, 0u) << "of " << half / frame << " frames";
        soundFreeSample(blip);
    }
}

TEST_F(SoundLayer, RequestsOutsideTheChannelsOrWithoutASampleDoNothing)
{
    soundPlay(7, nullptr);
    EXPECT_EQ(Mix_Playing(7), 0);
    soundPlay(99, sample);
    soundPlay(-5, sample);
    soundSetVolume(99, 10);
    soundSetPaused(-3, true);
    soundSetLoopMode(7, SOUND_LOOP_BIDI);  // nothing on the channel to loop
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SoundLayer, InterruptAndTerminateStillEndTheProcess)
{
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction now;
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "signal " << signal << " is caught";
    }
}

TEST(SoundLayerFiles, MissingSampleIsANullHandleWithOneLine)
{
    ASSERT_TRUE(soundInit(44100, 32, 0));
    testing::internal::CaptureStdout();
    SoundSample* missing = soundLoadSample("/tmp/kabumi-no-such-sound.wav");
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(text, "Cannot load sound /tmp/kabumi-no-such-sound.wav: it stays silent.\n");
    soundPlay(3, missing);
    soundFreeSample(missing);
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
