// Test helpers for the asset readers: a scratch folder and a byte-level BMP builder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    // Writes the bytes (making any folders on the way) and returns the file's full path.
    std::string write(const std::string& name, const std::string& bytes);
    std::string path(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};

struct Bgr {
    uint8_t b, g, r;
};

// Header fields of a BMP under test; the defaults describe the plain 24-bit files the game uses.
struct BmpHeader {
    int32_t width = 2;
    int32_t height = 2;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t dataOffset = 54;
    uint32_t infoSize = 40;
};

// Header bytes only (54 of them, plus filler up to dataOffset).
std::string bmpHeader(const BmpHeader& header);
// A whole file: rows as stored in the file (first row first), each padded to 4 bytes.
std::string bmpFile(const BmpHeader& header, const std::vector<std::vector<Bgr>>& fileRows);
// A width x height picture of one colour, rows bottom-up, no surprises.
std::string solidBmp(int width, int height, Bgr colour);

// Runs a statement with the console captured and returns what it printed.
template <class F>
std::string printedBy(F statement);

#include <gtest/gtest.h>

template <class F>
std::string printedBy(F statement)
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    statement();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}
