// 16-bit mono PCM WAV writer.
#include "wav.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

static void put(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back((v >> (8 * i)) & 0xff);
}

bool writeWav(const std::string& path, const std::vector<float>& samples, float peak)
{
    float loudest = 0.0f;
    for (float s : samples)
        loudest = std::fmax(loudest, std::fabs(s));
    float gain = loudest > 0.0f ? peak / loudest : 0.0f;

    std::vector<uint8_t> out;
    uint32_t dataBytes = (uint32_t)samples.size() * 2;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 1, 2);
    put(out, WAV_RATE, 4);
    put(out, WAV_RATE * 2, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(out, dataBytes, 4);
    for (float s : samples) {
        long v = std::lround(s * gain * 32767.0f);
        v = v > 32767 ? 32767 : (v < -32767 ? -32767 : v);
        put(out, (uint32_t)(int16_t)v, 2);
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = fwrite(out.data(), 1, out.size(), file) == out.size();
    return fclose(file) == 0 && ok;
}
