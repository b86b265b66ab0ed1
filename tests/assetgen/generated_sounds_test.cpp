// The mix as the generator writes it: read back every sample and check what a player hears.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "assetgen.h"

namespace {

struct Wave {
    int rate = 0;
    std::vector<double> samples;  // the first channel, -1..1
};

uint32_t little(const std::string& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | (unsigned char)b[at + i];
    return v;
}

// 16-bit PCM of any rate and channel count.
Wave readWave(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wave w;
    int channels = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string id = b.substr(at, 4);
        uint32_t size = little(b, at + 4, 4);
        if (id == "fmt ") {
            channels = (int)little(b, at + 10, 2);
            w.rate = (int)little(b, at + 12, 4);
            EXPECT_EQ(little(b, at + 22, 2), 16u) << path;
        } else if (id == "data" && channels > 0) {
            for (size_t i = at + 8; i + 2 * channels <= at + 8 + size && i + 2 <= b.size(); i += 2 * channels)
                w.samples.push_back((int16_t)little(b, i, 2) / 32768.0);
        }
        at += 8 + size + (size & 1);
    }
    return w;
}

const std::map<std::string, Wave>& sounds()
{
    static std::map<std::string, Wave> all = [] {
        std::string root = (std::filesystem::temp_directory_path() / ("kabumi_sounds_" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(root + "/sounds");
        generateSounds(root);
        std::map<std::string, Wave> read;
        for (const auto& entry : std::filesystem::directory_iterator(root + "/sounds"))
            read[entry.path().stem().string()] = readWave(entry.path().string());
        std::filesystem::remove_all(root);
        return read;
    }();
    return all;
}

double decibels(double v) { return 20.0 * std::log10(std::max(v, 1e-12)); }

double rmsOf(const std::vector<double>& s, size_t from, size_t count)
{
    double sum = 0.0;
    size_t end = std::min(s.size(), from + count);
    for (size_t i = from; i < end; ++i)
        sum += s[i] * s[i];
    return std::sqrt(sum / (double)std::max<size_t>(end - from, 1));
}

double firstFifthDb(const Wave& w) { return decibels(rmsOf(w.samples, 0, (size_t)(w.rate * 0.2))); }

double peakDb(const std::vector<double>& s)
{
    double peak = 0.0;
    for (double v : s)
        peak = std::max(peak, std::fabs(v));
    return decibels(peak);
}

// A looping channel: the sample forwards, then backwards, again and again, for the given seconds.
std::vector<double> pingPong(const Wave& w, double seconds)
{
    std::vector<double> out;
    size_t n = (size_t)(w.rate * seconds);
    while (out.size() < n) {
        out.insert(out.end(), w.samples.begin(), w.samples.end());
        out.insert(out.end(), w.samples.rbegin(), w.samples.rend());
    }
    out.resize(n);
    return out;
}

const char* const ONE_SHOTS[] = {"die1", "die2", "drop", "error", "exitHit", "fire", "kill",
                                 "powerUp", "progress", "restart", "tada", "hurry"};

}  // namespace

TEST(GeneratedSounds, EveryFileIsReadableAndNoneReachesFullScale)
{
    ASSERT_EQ(sounds().size(), 19u);
    for (const auto& [name, wave] : sounds()) {
        SCOPED_TRACE(name);
        EXPECT_GT(wave.rate, 0);
        EXPECT_GT(wave.samples.size(), (size_t)wave.rate / 10);
        EXPECT_LT(peakDb(wave.samples), -0.5);
    }
}

// Over their first 200 ms the burst is the loudest effect, by a clear margin.
TEST(GeneratedSounds, TheBurstIsTheLoudestEffect)
{
    double burst = firstFifthDb(sounds().at("explo"));
    for (const char* name : ONE_SHOTS) {
        SCOPED_TRACE(name);
        EXPECT_LT(firstFifthDb(sounds().at(name)), burst - 3.0);
    }
}

// Twenty enemies play all four chatter loops, channels 12-14 at volume 255 and 15 at 200; even their
// loudest 200 ms stays far below a burst.
TEST(GeneratedSounds, TwentyEnemiesNeverRivalABurst)
{
    const Wave& talk = sounds().at("talk");
    std::vector<double> mix(pingPong(talk, 10.0).size(), 0.0);
    const std::pair<const char*, double> voices[] = {
        {"talking1", 1.0}, {"talking2", 1.0}, {"talking3", 1.0}, {"talk", 200.0 / 255.0}};
    for (const auto& [name, volume] : voices) {
        std::vector<double> loop = pingPong(sounds().at(name), 10.0);
        for (size_t i = 0; i < mix.size() && i < loop.size(); ++i)
            mix[i] += loop[i] * volume;
    }
    size_t window = (size_t)(talk.rate * 0.2);
    double loudest = 0.0;
    for (size_t from = 0; from + window <= mix.size(); from += window / 4)
        loudest = std::max(loudest, rmsOf(mix, from, window));
    EXPECT_LT(decibels(loudest), firstFifthDb(sounds().at("explo")) - 10.0);
}

// The busiest moment: a burst with its whoosh and a kill, over the fuse, a walk and twenty enemies, at the
// master volume's start value, all starting together.
TEST(GeneratedSounds, TheBusiestMomentDoesNotClipAtTheStartVolume)
{
    std::vector<double> mix(sounds().at("explo").samples);
    auto add = [&](const std::vector<double>& s) {
        for (size_t i = 0; i < mix.size() && i < s.size(); ++i)
            mix[i] += s[i];
    };
    add(sounds().at("fire").samples);
    add(sounds().at("kill").samples);
    for (const char* loop : {"fuse", "walk", "talking1", "talking2", "talking3", "talk"})
        add(pingPong(sounds().at(loop), 1.0));
    for (double& v : mix)
        v *= 200.0 / 255.0;
    EXPECT_LT(peakDb(mix), 0.0);
}

// Played forwards then backwards, the walk loop's steps keep an even beat, across the turns too.
TEST(GeneratedSounds, TheWalkLoopStepsEvenlyForwardsAndBackwards)
{
    const Wave& walk = sounds().at("walk");
    std::vector<double> played = pingPong(walk, 3.0);
    // Loudness in 5 ms frames; a step is a frame louder than its neighbours and well above the quiet.
    size_t frame = (size_t)(walk.rate * 0.005);
    std::vector<double> level;
    for (size_t from = 0; from + frame <= played.size(); from += frame)
        level.push_back(rmsOf(played, from, frame));
    double top = *std::max_element(level.begin(), level.end());
    std::vector<double> steps;
    for (size_t k = 1; k + 1 < level.size(); ++k)
        if (level[k] > 0.3 * top && level[k] >= level[k - 1] && level[k] > level[k + 1])
            steps.push_back(k * 0.005);
    ASSERT_GE(steps.size(), 10u);
    double gap = steps[1] - steps[0];
    EXPECT_NEAR(gap, 0.25, 0.02);
    for (size_t k = 1; k < steps.size(); ++k)
        EXPECT_NEAR(steps[k] - steps[k - 1], gap, 0.011) << "step " << k << " at " << steps[k] << " s";
}
