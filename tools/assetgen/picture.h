// An RGB picture in memory, with the 24-bit BMP writer the game's textures use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row 0 is the top row of the picture

    Picture(int w, int h, Rgb fill = {0, 0, 0}) : width(w), height(h), pixels((size_t)w * h, fill) {}

    Rgb& at(int x, int y) { return pixels[(size_t)y * width + x]; }
    void set(int x, int y, Rgb c)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            at(x, y) = c;
    }
    void fillRect(int x0, int y0, int w, int h, Rgb c)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                set(x, y, c);
    }
};

// Writes a 24-bit uncompressed BMP, bottom row first; the file's rows are never padded
// because every picture of the game has a width that is a multiple of 4.
bool writeBmp(const std::string& path, const Picture& picture);
