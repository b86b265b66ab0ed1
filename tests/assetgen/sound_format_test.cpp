// The generated sounds are written in the mixer's own format, so the game loads them without converting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assetgen.h"
#include "sound/format.h"
#include "wav.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode; a file that cannot be opened gives an empty vector.
std::vector<unsigned char> bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Reads an unsigned little-endian field of count bytes at offset at, feeding the highest byte into
// the shift first.
uint32_t le(const std::vector<unsigned char>& b, size_t at, int count)
{
    uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i)
        v = v << 8 | b[at + i];
    return v;
}

// The 16-bit samples of the first channel; every other channel must carry the same.
std::vector<int> firstChannel(const std::vector<unsigned char>& b)
{
    std::vector<int> samples;
    // A frame holds one 16-bit sample per channel. Samples start after the 44-byte header, and the
    // loop bound leaves out a trailing partial frame.
    size_t frame = 2 * SOUND_CHANNELS;
    for (size_t at = 44; at + frame <= b.size(); at += frame) {
        // The cast to int16_t restores the sign of the two-byte sample, so 0xFFFF reads as -1.
        int16_t first = (int16_t)le(b, at, 2);
        for (int c = 1; c < SOUND_CHANNELS; ++c)
            EXPECT_EQ((int16_t)le(b, at + 2 * c, 2), first) << "channels differ at byte " << at;
        samples.push_back(first);
    }
    return samples;
}

fs::path scratch(const std::string& name)
{
    // The process id keeps concurrent runs apart, and removing first clears anything left by an
    // earlier run with the same id.
    fs::path dir = fs::temp_directory_path() / ("kabumi_sound_format_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // The test lists the sounds subfolder, so it must exist before generateSounds runs.
    fs::create_directories(dir / "sounds");
    return dir;
}

TEST(SoundFormat, EverySoundIsInTheMixersFormat)
{
    fs::path dir = scratch("all");
    generateSounds(dir.string());
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir / "sounds")) {
        std::vector<unsigned char> b = bytesOf(entry.path());
        std::string name = entry.path().filename().string();
        ASSERT_GE(b.size(), 44u) << name;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << name;
        // Offsets 20 to 34 hold the format tag, channels, rate, bytes per second, bytes per frame
        // and bits per sample. The byte rate and frame size must agree with the rate and channel
        // count.
        EXPECT_EQ(le(b, 20, 2), 1u) << name << ": plain PCM";
        EXPECT_EQ(le(b, 22, 2), (uint32_t)SOUND_CHANNELS) << name;
        EXPECT_EQ(le(b, 24, 4), (uint32_t)SOUND_RATE) << name;
        EXPECT_EQ(le(b, 28, 4), (uint32_t)SOUND_RATE * 2 * SOUND_CHANNELS) << name;
        EXPECT_EQ(le(b, 32, 2), 2u * SOUND_CHANNELS) << name;
        EXPECT_EQ(le(b, 34, 2), 16u) << name;
        // The data size field at offset 40 must cover exactly the rest of the file, and that rest
        // must be whole frames.
        EXPECT_EQ(le(b, 40, 4), b.size() - 44) << name;
        EXPECT_EQ((b.size() - 44) % (2 * SOUND_CHANNELS), 0u) << name;
        // Called for its per-frame channel checks; the returned samples are not needed here.
        firstChannel(b);
        ++files;
    }
    EXPECT_EQ(files, 19);
    fs::remove_all(dir);
}

TEST(SoundFormat, RaisingTheRateKeepsTheMadeSamplesAndTheWaveBetweenThem)
{
    // Integer ratio: each made sample is followed by factor - 1 samples that the writer fills in.
    const int factor = SOUND_RATE / WAV_RATE;
    const double pi = 3.14159265358979323846;
    // A 1 kHz tone at the made rate; full scale after the writer's scaling to a 0.5 peak.
    std::vector<float> tone(2205);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (float)std::sin(2.0 * pi * 1000.0 * i / WAV_RATE);
    float loudest = 0.0f;
    for (float s : tone)
        loudest = std::fmax(loudest, std::fabs(s));
    fs::path dir = scratch("tone");
    ASSERT_TRUE(writeWav((dir / "tone.wav").string(), tone, 0.5f));
    std::vector<int> out = firstChannel(bytesOf(dir / "tone.wav"));
    ASSERT_EQ(out.size(), tone.size() * factor);
    // Full scale after the writer's scaling, used for the ideal tone at the output rate.
    double gain = 0.5 / loudest * 32767.0;
    double worst = 0.0;
    for (size_t j = 0; j < out.size(); ++j) {
        double exact = gain * std::sin(2.0 * pi * 1000.0 * j / SOUND_RATE);
        // Every factor-th output sample is a made sample. Output j = 3 * factor comes from
        // tone[3], scaled to the 0.5 peak and rounded.
        if (j % factor == 0) {
            EXPECT_EQ(out[j], (int)std::lround(tone[j / factor] * (0.5 / loudest) * 32767.0)) << j;
        }
        // Away from the ends, where the mirrored edges stand in for what comes before and after.
        if (j > 200 && j + 200 < out.size())
            worst = std::fmax(worst, std::fabs(out[j] - exact));
    }
    // 0.002 of full scale is about 65.5 steps of the 16-bit range.
    EXPECT_LT(worst, 0.002 * 32767) << "in-between samples stray from the tone";
    fs::remove_all(dir);
}

}  // namespace
