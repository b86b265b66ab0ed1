// The WAV reader every sound device uses: each encoding, channel count and rate it takes, turned into the
// samples' format; the game's own format taken bit for bit; damaged and unknown files refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sound/format.h"
#include "sound/wav.h"

namespace {

// Writes the low `bytes` bytes of value, least significant first. For example, 0x1234 in 2 bytes
// gives 34 12.
void put(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back((value >> (8 * i)) & 0xff);
}

// The stated size is passed apart from the body, so a test can claim a size the body lacks. An odd
// body gets one pad byte that the size does not count.
void chunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body, uint32_t size)
{
    out.insert(out.end(), id, id + 4);
    put(out, size, 4);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1)
        out.push_back(0);
}

// The byte rate and block size are derived from the arguments. Two 16-bit channels give a block of
// 4 and a byte rate of 4 × rate, while two 12-bit channels give a block of 3. For tag 0xFFFE the
// body also carries valid bits, a channel mask and a sub-format whose first two bytes hold subTag,
// followed by 14 zero bytes.
std::vector<uint8_t> formatChunk(int tag, int channels, uint32_t rate, int bits, int subTag = 0)
{
    std::vector<uint8_t> body;
    put(body, tag, 2);
    put(body, channels, 2);
    put(body, rate, 4);
    put(body, rate * channels * bits / 8, 4);
    put(body, channels * bits / 8, 2);
    put(body, bits, 2);
    if (tag == 0xFFFE) {
        put(body, 22, 2);
        put(body, bits, 2);
        put(body, 3, 4);
        put(body, subTag, 2);
        body.insert(body.end(), 14, 0);
    }
    return body;
}

// A file of the given fmt body, with an odd-sized chunk of its own before the data.
std::vector<uint8_t> wavFile(const std::vector<uint8_t>& format, const std::vector<uint8_t>& data)
{
    // The RIFF size is left zero here and patched once the whole file is built.
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    chunk(out, "fmt ", format, (uint32_t)format.size());
    // The three-byte LIST chunk is padded to four bytes. The reader must skip both the chunk and
    // its pad to find the data chunk.
    chunk(out, "LIST", {'a', 'b', 'c'}, 3);
    chunk(out, "data", data, (uint32_t)data.size());
    // The RIFF size counts everything after the size field: the file length less its first 8
    // bytes.
    uint32_t riff = (uint32_t)out.size() - 8;
    memcpy(&out[4], &riff, 4);
    return out;
}

// Each value takes `width` bytes, so 0xFFFF at width 2 reads back as −1 and 0x8000 as −32768.
std::vector<uint8_t> bytesOf(std::initializer_list<uint32_t> values, int width)
{
    std::vector<uint8_t> out;
    for (uint32_t v : values)
        put(out, v, width);
    return out;
}

// Writes each float's raw 32-bit pattern, least significant byte first.
std::vector<uint8_t> floats(std::initializer_list<float> values)
{
    std::vector<uint8_t> out;
    for (float v : values) {
        uint32_t bits;
        memcpy(&bits, &v, 4);
        put(out, bits, 4);
    }
    return out;
}

// Copies frameCount × SOUND_CHANNELS values out of the reader's buffer, then releases that buffer
// with free. The `read` flag, when given, receives the reader's result.
std::vector<int16_t> decoded(const std::vector<uint8_t>& file, bool* read = nullptr)
{
    WavFrames frames;
    bool ok = decodeWav(file.data(), file.size(), frames);
    if (read)
        *read = ok;
    std::vector<int16_t> out(frames.frames, frames.frames + (size_t)frames.frameCount * SOUND_CHANNELS);
    free(frames.frames);
    return out;
}

struct Readable {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<int16_t> frames;  // interleaved left, right
};

TEST(WavReader, EachEncodingBecomesTheSamplesFormat)
{
    // The expectations trace each conversion. Eight-bit values are centred and shifted: 128 → 0, 0
    // → −32768, 129 → 256. Twenty-four-bit values keep their top 16 bits, so 0x123456 → 0x1234.
    // The float case maps 0.5 → 16384 and clips 2.0 to 32767. Three channels keep the first two of
    // each frame. Half the rate turns frames 0 and 1000 into 0, 500, 1000 and 1000.
    const std::vector<Readable> cases = {
        {"16-bit stereo at the mixer's rate, as it is", wavFile(formatChunk(1, 2, SOUND_RATE, 16), bytesOf({1, 0xFFFF, 0x7FFF, 0x8000}, 2)),
         {1, -1, 32767, -32768}},
        {"16-bit mono, heard on both sides", wavFile(formatChunk(1, 1, SOUND_RATE, 16), bytesOf({100, 0xFF00}, 2)),
         {100, 100, -256, -256}},
        {"8-bit unsigned", wavFile(formatChunk(1, 2, SOUND_RATE, 8), bytesOf({128, 0, 255, 129}, 1)),
         {0, -32768, 32512, 256}},
        {"24-bit, its top 16 bits", wavFile(formatChunk(1, 2, SOUND_RATE, 24), bytesOf({0x123456, 0xFFFFFF}, 3)),
         {0x1234, -1}},
        {"32-bit integer", wavFile(formatChunk(1, 2, SOUND_RATE, 32), bytesOf({0x40000000, 0x80000000}, 4)),
         {16384, -32768}},
        {"32-bit float, clipped", wavFile(formatChunk(3, 2, SOUND_RATE, 32), floats({0.5f, -1.0f, 2.0f, -0.25f})),
         {16384, -32768, 32767, -8192}},
        {"extensible, PCM inside", wavFile(formatChunk(0xFFFE, 2, SOUND_RATE, 16, 1), bytesOf({7, 8}, 2)), {7, 8}},
        {"three channels, the first two", wavFile(formatChunk(1, 3, SOUND_RATE, 16), bytesOf({1, 2, 3, 4, 5, 6}, 2)),
         {1, 2, 4, 5}},
        {"half the rate: twice the frames, the new ones between", wavFile(formatChunk(1, 1, SOUND_RATE / 2, 16), bytesOf({0, 1000}, 2)),
         {0, 0, 500, 500, 1000, 1000, 1000, 1000}},
    };
    for (const Readable& c : cases) {
        bool read = false;
        EXPECT_EQ(decoded(c.file, &read), c.frames) << c.what;
        EXPECT_TRUE(read) << c.what;
    }
}

TEST(WavReader, FilesWithoutAWholeFrameAreSilence)
{
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"no data", wavFile(formatChunk(1, 2, SOUND_RATE, 16), {})},
        {"half a frame", wavFile(formatChunk(1, 2, SOUND_RATE, 16), {1, 2})},
        {"half a frame at another rate", wavFile(formatChunk(1, 1, 22050, 16), {1})},
    };
    for (const auto& c : cases) {
        // The junk pointer and count show that the reader overwrites both, even when it finds no
        // whole frame.
        WavFrames frames{reinterpret_cast<int16_t*>(1), 5};
        EXPECT_TRUE(decodeWav(c.second.data(), c.second.size(), frames)) << c.first;
        EXPECT_EQ(frames.frames, nullptr) << c.first;
        EXPECT_EQ(frames.frameCount, 0u) << c.first;
    }
}

// A data chunk that claims more than the file holds keeps the whole frames that are there.
TEST(WavReader, ADataChunkCutShortKeepsItsWholeFrames)
{
    // Two stereo frames take 8 bytes. Cutting 3 bytes leaves one whole frame plus a fragment, so
    // only {1, 2} remains.
    std::vector<uint8_t> file = wavFile(formatChunk(1, 2, SOUND_RATE, 16), bytesOf({1, 2, 3, 4}, 2));
    file.resize(file.size() - 3);
    EXPECT_EQ(decoded(file), (std::vector<int16_t>{1, 2}));
}

TEST(WavReader, DamagedOrUnknownFilesAreRefused)
{
    // In this file, byte 20 is the format tag and byte 32 is the block size, because the 12-byte
    // RIFF header and the 8-byte fmt header come first. Cutting the file at 30 stops inside the
    // fmt body.
    const std::vector<uint8_t> good = wavFile(formatChunk(1, 2, SOUND_RATE, 16), bytesOf({1, 2}, 2));
    auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> file = good;
        file[at] = value;
        return file;
    };
    std::vector<uint8_t> dataFirst = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    chunk(dataFirst, "data", bytesOf({1, 2}, 2), 4);
    chunk(dataFirst, "fmt ", formatChunk(1, 2, SOUND_RATE, 16), 16);
    std::vector<uint8_t> hugeChunk = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // A size of 0xFFFFFFFF can exceed the file by any amount, and adding the 8-byte header to it
    // overflows 32 bits.
    chunk(hugeChunk, "LIST", {1, 2}, 0xFFFFFFFFu);
    std::vector<uint8_t> noData = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    chunk(noData, "fmt ", formatChunk(1, 2, SOUND_RATE, 16), 16);
    std::vector<uint8_t> shortFormat = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // A four-byte fmt body holds only the tag and channel count, short of the fields that follow.
    chunk(shortFormat, "fmt ", {1, 0, 2, 0}, 4);
    chunk(shortFormat, "data", bytesOf({1, 2}, 2), 4);
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"not RIFF", changed(0, 'X')},
        {"not WAVE", changed(8, 'X')},
        {"ADPCM", changed(20, 2)},
        {"12-bit samples", wavFile(formatChunk(1, 2, SOUND_RATE, 12), {1, 2, 3})},
        {"64-bit float", wavFile(formatChunk(3, 2, SOUND_RATE, 64), std::vector<uint8_t>(16))},
        {"no channels", wavFile(formatChunk(1, 0, SOUND_RATE, 16), {1, 2})},
        {"a rate of 500", wavFile(formatChunk(1, 2, 500, 16), {1, 2, 3, 4})},
        {"a rate of 0", wavFile(formatChunk(1, 2, 0, 16), {1, 2, 3, 4})},
        {"a block size that is not a frame", changed(32, 3)},
        {"the data before its format", dataFirst},
        {"a chunk larger than the file", hugeChunk},
        {"a format chunk too short", shortFormat},
        {"no data chunk", noData},
        {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
    };
    for (const auto& c : cases) {
        WavFrames frames;
        // Each refused file must also leave no frames behind for the caller to free.
        EXPECT_FALSE(decodeWav(c.second.data(), c.second.size(), frames)) << c.first;
        EXPECT_EQ(frames.frames, nullptr) << c.first;
    }
}

TEST(WavReader, AFileThatCannotBeReadIsRefused)
{
    WavFrames frames;
    EXPECT_FALSE(readWav("/tmp/kabumi-no-such-sound.wav", frames));
    // Both a missing path and a folder must fail to read.
    EXPECT_FALSE(readWav("/tmp", frames)) << "a folder";
}

}  // namespace
