// A minimal PNG writer: one IHDR, one zlib-compressed IDAT, IEND.
#include "png.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

static void put32(std::vector<unsigned char>& out, unsigned long v)
{
    out.push_back((v >> 24) & 0xff);
    out.push_back((v >> 16) & 0xff);
    out.push_back((v >> 8) & 0xff);
    out.push_back(v & 0xff);
}

static void chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& body)
{
    put32(out, body.size());
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(0, out.data() + start, out.size() - start));
}

bool writePng(const std::string& path, int width, int height, const unsigned char* rows, int channels)
{
    if (channels != 3 && channels != 4)
        return false;
    size_t rowBytes = (size_t)width * channels;
    std::vector<unsigned char> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rows + y * rowBytes, rows + (y + 1) * rowBytes);
    }
    uLongf packedSize = compressBound(raw.size());
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), raw.size(), 9) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<unsigned char> header;
    put32(header, width);
    put32(header, height);
    // 8 bits, colour type RGB (2) or RGBA (6), deflate, no filter, no interlace
    header.insert(header.end(), {8, (unsigned char)(channels == 4 ? 6 : 2), 0, 0, 0});

    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = fwrite(out.data(), 1, out.size(), file) == out.size();
    return fclose(file) == 0 && ok;
}
