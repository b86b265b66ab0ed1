// 16-bit PCM WAV writer: the made sound raised to the mixer's rate and copied to each of its channels.
#include "wav.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

static void put(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back((v >> (8 * i)) & 0xff);
}

// Taps on each side of the windowed sinc that fills in the new samples between the made ones.
static const int TAPS = 16;

// The made sample at i, mirrored past either end: loops play forwards then backwards, so that is what
// follows their last sample and comes before their first.
static float mirrored(const std::vector<float>& s, long i)
{
    long n = (long)s.size();
    while (i < 0 || i >= n)
        i = i < 0 ? -1 - i : 2 * n - 1 - i;
    return s[i];
}

// Band-limited interpolation by a whole factor: the made samples stay, the ones between come from a
// Blackman-windowed sinc, as a good resampler would have made them at load time.
static std::vector<float> raiseRate(const std::vector<float>& s, int factor)
{
    if (factor == 1 || s.empty())
        return s;
    const double pi = 3.14159265358979323846;
    std::vector<float> out(s.size() * factor);
    for (int phase = 0; phase < factor; ++phase) {
        double offset = (double)phase / factor;
        double weights[2 * TAPS];
        for (int k = 0; k < 2 * TAPS; ++k) {
            double t = k - (TAPS - 1) - offset;  // distance from the new sample to made sample i + k - (TAPS - 1)
            double sinc = t == 0.0 ? 1.0 : std::sin(pi * t) / (pi * t);
            double w = 0.42 + 0.5 * std::cos(pi * t / TAPS) + 0.08 * std::cos(2.0 * pi * t / TAPS);
            weights[k] = sinc * w;
        }
        for (size_t i = 0; i < s.size(); ++i) {
            if (phase == 0) {
                out[i * factor] = s[i];
                continue;
            }
            double sum = 0.0;
            for (int k = 0; k < 2 * TAPS; ++k)
                sum += weights[k] * mirrored(s, (long)i + k - (TAPS - 1));
            out[i * factor + phase] = (float)sum;
        }
    }
    return out;
}

bool writeWav(const std::string& path, const std::vector<float>& samples, float peak)
{
    float loudest = 0.0f;
    for (float s : samples)
        loudest = std::fmax(loudest, std::fabs(s));
    float gain = loudest > 0.0f ? peak / loudest : 0.0f;
    std::vector<float> raised = raiseRate(samples, SOUND_RATE / WAV_RATE);

    const int frameBytes = 2 * SOUND_CHANNELS;
    std::vector<uint8_t> out;
    uint32_t dataBytes = (uint32_t)raised.size() * frameBytes;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, SOUND_CHANNELS, 2);
    put(out, SOUND_RATE, 4);
    put(out, SOUND_RATE * frameBytes, 4);
    put(out, frameBytes, 2);
    put(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(out, dataBytes, 4);
    for (float s : raised) {
        long v = std::lround(s * gain * 32767.0f);
        v = v > 32767 ? 32767 : (v < -32767 ? -32767 : v);
        for (int c = 0; c < SOUND_CHANNELS; ++c)
            put(out, (uint32_t)(int16_t)v, 2);
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = fwrite(out.data(), 1, out.size(), file) == out.size();
    return fclose(file) == 0 && ok;
}
