// Scratch folders and hand-built BMP files for the reader tests.
#include "asset_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

ScratchFolder::ScratchFolder()
{
    // mkdtemp rewrites the X's in place, so the pattern must be a writable array rather than a
    // string literal.
    char pattern[] = "/tmp/kabumi_assets_XXXXXX";
    dir = mkdtemp(pattern);
}

ScratchFolder::~ScratchFolder()
{
    // The error_code overload reports failure instead of throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

std::string ScratchFolder::write(const std::string& name, const std::string& bytes)
{
    std::string full = path(name);
    // Lets names such as "sub/a.bmp" land in folders that do not exist yet.
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    FILE* file = fopen(full.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return full;
}

// Little-endian, low byte first, as BMP fields are stored.
static void put16(std::string& out, uint32_t v)
{
    out.push_back((char)(v & 0xff));
    out.push_back((char)((v >> 8) & 0xff));
}

static void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

std::string bmpHeader(const BmpHeader& h)
{
    std::string out = "BM";
    // The 14-byte file header (signature, size, two reserved fields, pixel offset) comes first;
    // the 40-byte info header follows.
    put32(out, 0);  // file size: never read
    put32(out, 0);
    put32(out, h.dataOffset);
    put32(out, h.infoSize);
    // Casting keeps the two's-complement bits, so a negative height such as -3 is written the way
    // a top-down file carries it.
    put32(out, (uint32_t)h.width);
    put32(out, (uint32_t)h.height);
    put16(out, 1);
    put16(out, h.bitCount);
    put32(out, h.compression);
    // Image size, two resolutions and two colour counts, all zero, bring the header to 54 bytes
    // whatever infoSize says.
    for (int i = 0; i < 5; ++i)
        put32(out, 0);
    // Filler runs up to dataOffset; an offset of 54 or less adds nothing.
    while (out.size() < h.dataOffset)
        out.push_back('\x77');
    return out;
}

std::string bmpFile(const BmpHeader& h, const std::vector<std::vector<Bgr>>& fileRows)
{
    std::string out = bmpHeader(h);
    for (const std::vector<Bgr>& row : fileRows) {
        for (const Bgr& p : row) {
            out.push_back((char)p.b);
            out.push_back((char)p.g);
            out.push_back((char)p.r);
        }
        // Pads each row's bytes to a multiple of 4: width 5 gives 15 bytes and one byte of
        // padding.
        for (size_t pad = row.size() * 3; pad % 4; ++pad)
            out.push_back('\x55');
    }
    return out;
}

std::string solidBmp(int width, int height, Bgr colour)
{
    BmpHeader h;
    h.width = width;
    h.height = height;
    return bmpFile(h, std::vector<std::vector<Bgr>>(height, std::vector<Bgr>(width, colour)));
}
