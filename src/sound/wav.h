// WAV files read into the samples' one format, for every sound device (the desktop's and the browser's).
#pragma once

#include <cstddef>
#include <cstdint>

// A sound's frames in the samples' format (format.h): 16-bit, SOUND_CHANNELS interleaved, at SOUND_RATE.
struct WavFrames {
    int16_t* frames;  // malloc'd; nullptr when the file holds no whole frame
    uint32_t frameCount;
};

// A RIFF WAVE file of integer PCM (8, 16, 24 or 32 bits) or 32-bit float, of any channel count and rate from
// 1000 to 768000 frames a second: one channel is heard on both sides, more than two give their first two,
// another rate is resampled linearly. A file already in the samples' format is taken as it is, bit for bit.
// A data chunk cut short keeps its whole frames. False for anything else; out is then left empty.
bool decodeWav(const uint8_t* bytes, size_t size, WavFrames& out);
// The same from a file; false when it cannot be read.
bool readWav(const char* path, WavFrames& out);
