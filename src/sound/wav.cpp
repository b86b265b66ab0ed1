// WAV files read into the samples' one format: the RIFF chunks, the PCM and float encodings, the channels and
// the rate turned into 16-bit frames of the mixer's channels at its rate.
#include "sound/wav.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sound/format.h"

static uint32_t littleEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

struct WavFormat {
    bool floating;
    int channels;
    uint32_t rate;
    int bytesPerSample;
};

// The "fmt " chunk: plain PCM or float, or the extensible form whose sub-format says which.
static bool readFormat(const uint8_t* chunk, uint32_t size, WavFormat& format)
{
    if (size < 16)
        return false;
    uint32_t tag = littleEndian(chunk, 2);
    if (tag == 0xFFFE && size >= 40)
        tag = littleEndian(chunk + 24, 2);
    int bits = (int)littleEndian(chunk + 14, 2);
    format.floating = tag == 3;
    format.channels = (int)littleEndian(chunk + 2, 2);
    format.rate = littleEndian(chunk + 4, 4);
    format.bytesPerSample = bits / 8;
    uint32_t blockAlign = littleEndian(chunk + 12, 2);
    bool pcm = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    bool floating = tag == 3 && bits == 32;
    return (pcm || floating) && format.channels > 0 && blockAlign == (uint32_t)(format.channels * bits / 8) &&
           format.rate >= 1000 && format.rate <= 768000;
}

// One sample as a 16-bit value: the wider encodings keep their top 16 bits, 8-bit is unsigned.
static int sample16(const uint8_t* at, const WavFormat& format)
{
    if (format.floating) {
        float value;
        memcpy(&value, at, sizeof value);
        if (!(value == value))
            return 0;
        float scaled = std::nearbyint(value * 32768.0f);
        return scaled > 32767.0f ? 32767 : (scaled < -32768.0f ? -32768 : (int)scaled);
    }
    switch (format.bytesPerSample) {
    case 1:
        return ((int)at[0] - 128) * 256;
    case 2:
        return (int16_t)littleEndian(at, 2);
    case 3:
        return (int16_t)littleEndian(at + 1, 2);
    default:
        return (int16_t)littleEndian(at + 2, 2);
    }
}

// The data chunk's whole frames, in the mixer's channels, at the file's rate.
static std::vector<int16_t> toChannels(const uint8_t* data, uint32_t frames, const WavFormat& format)
{
    std::vector<int16_t> out((size_t)frames * SOUND_CHANNELS);
    const size_t frameBytes = (size_t)format.channels * format.bytesPerSample;
    for (uint32_t f = 0; f < frames; ++f) {
        const uint8_t* frame = data + f * frameBytes;
        for (int c = 0; c < SOUND_CHANNELS; ++c) {
            int source = c < format.channels ? c : format.channels - 1;
            out[(size_t)f * SOUND_CHANNELS + c] = (int16_t)sample16(frame + source * format.bytesPerSample, format);
        }
    }
    return out;
}

// Linear interpolation between the file's frames, at the mixer's rate.
static std::vector<int16_t> toRate(const std::vector<int16_t>& in, uint32_t rate)
{
    uint64_t inFrames = in.size() / SOUND_CHANNELS;
    uint64_t outFrames = inFrames * SOUND_RATE / rate;
    std::vector<int16_t> out((size_t)outFrames * SOUND_CHANNELS);
    for (uint64_t f = 0; f < outFrames; ++f) {
        uint64_t position = f * rate;  // in frames of the file, times SOUND_RATE
        uint64_t at = position / SOUND_RATE;
        double between = (double)(position % SOUND_RATE) / SOUND_RATE;
        uint64_t next = at + 1 < inFrames ? at + 1 : at;
        for (int c = 0; c < SOUND_CHANNELS; ++c) {
            double a = in[at * SOUND_CHANNELS + c], b = in[next * SOUND_CHANNELS + c];
            out[f * SOUND_CHANNELS + c] = (int16_t)std::lround(a + (b - a) * between);
        }
    }
    return out;
}

bool decodeWav(const uint8_t* bytes, size_t size, WavFrames& out)
{
    out = WavFrames{nullptr, 0};
    if (size < 12 || memcmp(bytes, "RIFF", 4) != 0 || memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    WavFormat format{};
    bool formatRead = false;
    for (size_t at = 12; at + 8 <= size;) {
        const uint8_t* chunk = bytes + at;
        uint32_t chunkSize = littleEndian(chunk + 4, 4);
        size_t inFile = size - at - 8;
        if (memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize > inFile || !readFormat(chunk + 8, chunkSize, format))
                return false;
            formatRead = true;
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (!formatRead)
                return false;
            size_t dataBytes = chunkSize < inFile ? chunkSize : inFile;
            const size_t frameBytes = (size_t)format.channels * format.bytesPerSample;
            uint32_t frames = (uint32_t)(dataBytes / frameBytes);
            if (frames == 0)
                return true;
            bool sameFormat = !format.floating && format.bytesPerSample == 2 && format.channels == SOUND_CHANNELS &&
                              format.rate == (uint32_t)SOUND_RATE;
            std::vector<int16_t> converted;
            if (!sameFormat) {
                converted = toChannels(chunk + 8, frames, format);
                if (format.rate != (uint32_t)SOUND_RATE)
                    converted = toRate(converted, format.rate);
                frames = (uint32_t)(converted.size() / SOUND_CHANNELS);
                if (frames == 0)
                    return true;
            }
            size_t outBytes = (size_t)frames * SOUND_CHANNELS * sizeof(int16_t);
            out.frames = (int16_t*)malloc(outBytes);
            if (!out.frames)
                return false;
            memcpy(out.frames, sameFormat ? (const void*)(chunk + 8) : (const void*)converted.data(), outBytes);
            out.frameCount = frames;
            return true;
        }
        if (chunkSize > inFile)
            return false;
        at += 8 + (size_t)chunkSize + (chunkSize & 1);
    }
    return false;
}

bool readWav(const char* path, WavFrames& out)
{
    out = WavFrames{nullptr, 0};
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    bool failed = ferror(file) != 0;
    fclose(file);
    return !failed && decodeWav(bytes.data(), bytes.size(), out);
}
