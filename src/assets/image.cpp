// The BMP reader: uncompressed 24-bit pictures, bottom-up or top-down, with or without row padding.
#include "assets/image.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

static bool allocate(Image& image, int width, int height, int bytesPerPixel)
{
    releaseImage(image);
    if (width < 0 || height < 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE)
        return false;
    if (width == 0 || height == 0)
        return true;
    image.data = (unsigned char*)malloc((size_t)width * height * bytesPerPixel);
    if (!image.data)
        return false;
    image.width = width;
    image.height = height;
    return true;
}

bool allocateRgb(Image& image, int width, int height)
{
    return allocate(image, width, height, 3);
}

bool allocateRgba(Image& image, int width, int height)
{
    return allocate(image, width, height, 4);
}

void releaseImage(Image& image)
{
    free(image.data);
    image.data = nullptr;
    image.width = 0;
    image.height = 0;
}

// Where a reader's line about a file it cannot read goes: the console, or a string that keeps it for its caller.
static std::string* complaints;

__attribute__((format(printf, 1, 2))) static void complain(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (complaints)
        *complaints += line;
    else
        fputs(line, stdout);
}

static uint32_t read16(const unsigned char* p)
{
    return p[0] | (uint32_t)p[1] << 8;
}

static uint32_t read32(const unsigned char* p)
{
    return read16(p) | read16(p + 2) << 16;
}

// The header fields we use, already checked against each other and the file's length.
struct BmpLayout {
    int width;
    int height;  // always positive here
    bool topDown;
    long dataOffset;
    long rowStride;  // file bytes per row, padding included
};

static const int HEADER_SIZE = 54;

// Returns false after printing why the header cannot be used.
static bool readLayout(const char* path, const unsigned char* header, long fileSize, BmpLayout& layout)
{
    uint32_t infoSize = read32(header + 14);
    int32_t width = (int32_t)read32(header + 18);
    int32_t height = (int32_t)read32(header + 22);
    uint32_t bitCount = read16(header + 28);
    uint32_t compression = read32(header + 30);
    if (infoSize < 40 || bitCount != 24 || compression != 0) {
        complain("Unsupported image format in %s.\n", path);
        return false;
    }
    if (width <= 0 || width > MAX_IMAGE_SIDE || height == 0 || height < -MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) {
        complain("Bad image size in %s.\n", path);
        return false;
    }
    layout.width = width;
    layout.height = height < 0 ? -height : height;
    layout.topDown = height < 0;
    // Writers that leave the offset at 0 mean "right after the headers".
    uint32_t offset = read32(header + 10);
    layout.dataOffset = offset < HEADER_SIZE ? HEADER_SIZE : (long)offset;
    layout.rowStride = ((long)layout.width * 3 + 3) & ~3L;
    long needed = layout.dataOffset + layout.rowStride * (layout.height - 1) + (long)layout.width * 3;
    if (offset > (uint32_t)fileSize || needed > fileSize) {
        complain("Image file is truncated: %s\n", path);
        return false;
    }
    return true;
}

static void swapRedBlue(unsigned char* pixels, size_t bytes)
{
    for (size_t i = 0; i < bytes; i += 3) {
        unsigned char blue = pixels[i];
        pixels[i] = pixels[i + 2];
        pixels[i + 2] = blue;
    }
}

void swapRedBlue(Image& image)
{
    if (image.data)
        swapRedBlue(image.data, (size_t)image.width * image.height * 3);
}

// The pixel rows in one read: a seek and a read per row would defeat the stream's buffer.
static bool readPixels(FILE* file, const BmpLayout& layout, Image& image, bool toRgb)
{
    size_t rowBytes = (size_t)layout.width * 3;
    size_t span = (size_t)layout.rowStride * (layout.height - 1) + rowBytes;
    bool packed = (size_t)layout.rowStride == rowBytes && !layout.topDown;
    // Rows without padding, bottom-up, land where they belong; others go through a buffer of the file's rows.
    unsigned char* rows = packed ? image.data : (unsigned char*)malloc(span);
    if (!rows)
        return false;
    bool read = fseek(file, layout.dataOffset, SEEK_SET) == 0 && fread(rows, 1, span, file) == span;
    for (int row = 0; read && row < layout.height; ++row) {
        int target = layout.topDown ? layout.height - 1 - row : row;
        unsigned char* out = image.data + (size_t)target * rowBytes;
        if (!packed)
            memcpy(out, rows + (size_t)layout.rowStride * row, rowBytes);
        if (toRgb)
            swapRedBlue(out, rowBytes);
    }
    if (!packed)
        free(rows);
    return read;
}

static bool readBmp(const char* path, Image& image, bool toRgb)
{
    releaseImage(image);
    FILE* file = fopen(path, "rb");
    if (!file) {
        // Not kept for later: the process ends here.
        printf("Cannot open imagefile! \n");
        printf("Missing file: %s\n", path);
        exit(1);
    }
    // The header and the pixels are read in one go each: a buffer in between would only copy them.
    setvbuf(file, nullptr, _IONBF, 0);
    unsigned char header[HEADER_SIZE];
    memset(header, 0, sizeof header);
    size_t got = fread(header, 1, HEADER_SIZE, file);
    if (got < 2 || header[0] != 'B' || header[1] != 'M') {
        fclose(file);
        complain("Wrong filetype.\n");
        return false;
    }
    struct stat info;
    long fileSize = fstat(fileno(file), &info) == 0 ? (long)info.st_size : 0;
    if (got < (size_t)HEADER_SIZE) {
        fclose(file);
        complain("Image file is truncated: %s\n", path);
        return false;
    }
    BmpLayout layout;
    if (!readLayout(path, header, fileSize, layout)) {
        fclose(file);
        return false;
    }
    if (!allocateRgb(image, layout.width, layout.height)) {
        fclose(file);
        complain("Could not allocate memory for image.\n");
        return false;
    }
    bool complete = readPixels(file, layout, image, toRgb);
    fclose(file);
    if (!complete) {
        releaseImage(image);
        complain("Image file is truncated: %s\n", path);
        return false;
    }
    return true;
}

// The byte places fixed at compile time: RED is where red sits in a colour pixel, ALPHA the mask byte used
// (OPAQUE: no mask, alpha 255). Four pixels at a time where the processor can shuffle bytes, one by one after.
static const int OPAQUE = -1;

#if defined(__x86_64__) || defined(__i386__)
template <int RED, int ALPHA>
__attribute__((target("ssse3"))) static size_t combineFourSsse3(const unsigned char* c, const unsigned char* a,
                                                                 unsigned char* out, size_t pixels)
{
    const char z = (char)0x80;  // a shuffle index with the top bit set gives a zero byte
    const __m128i colourBytes = _mm_setr_epi8(RED, 1, 2 - RED, z, 3 + RED, 4, 5 - RED, z, 6 + RED, 7, 8 - RED, z,
                                              9 + RED, 10, 11 - RED, z);
    const int at = ALPHA == OPAQUE ? 0 : ALPHA;
    const __m128i alphaBytes = _mm_setr_epi8(z, z, z, at, z, z, z, 3 + at, z, z, z, 6 + at, z, z, z, 9 + at);
    const __m128i opaque = _mm_set1_epi32((int)0xff000000u);
    // Each load reads 16 bytes for the 12 of four pixels: only blocks whose 16 bytes lie inside the pictures.
    size_t blocks = pixels * 3 >= 16 ? (pixels * 3 - 16) / 12 + 1 : 0;
#pragma GCC unroll 4
    for (size_t b = 0; b < blocks; ++b) {
        __m128i colour = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(c + b * 12)), colourBytes);
        __m128i alpha = opaque;
        if (ALPHA != OPAQUE)
            alpha = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(a + b * 12)), alphaBytes);
        _mm_storeu_si128((__m128i*)(out + b * 16), _mm_or_si128(colour, alpha));
    }
    return blocks * 4;
}

template <int RED, int ALPHA>
static size_t combineFour(const unsigned char* c, const unsigned char* a, unsigned char* out, size_t pixels)
{
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    return shuffles ? combineFourSsse3<RED, ALPHA>(c, a, out, pixels) : 0;
}
#else
template <int RED, int ALPHA>
static size_t combineFour(const unsigned char*, const unsigned char*, unsigned char*, size_t)
{
    return 0;
}
#endif

template <int RED, int ALPHA>
static void combinePixels(const Image& colour, const Image& alpha, Image& image)
{
    size_t pixels = (size_t)image.width * image.height;
    size_t i = combineFour<RED, ALPHA>(colour.data, alpha.data, image.data, pixels);
    const unsigned char* c = colour.data + i * 3;
    unsigned char* out = image.data + i * 4;
    for (; i < pixels; ++i, c += 3, out += 4) {
        out[0] = c[RED];
        out[1] = c[1];
        out[2] = c[2 - RED];
        out[3] = ALPHA == OPAQUE ? 255 : alpha.data[i * 3 + ALPHA];
    }
}

bool loadBmp(const char* path, Image& image)
{
    return readBmp(path, image, true);
}

bool loadBmpFileOrder(const char* path, Image& image)
{
    return readBmp(path, image, false);
}

bool loadBmpFileOrder(const char* path, Image& image, std::string& complaint)
{
    complaint.clear();
    complaints = &complaint;
    bool read = readBmp(path, image, false);
    complaints = nullptr;
    return read;
}

bool combineAlphaInOrder(const Image& colour, bool colourRgb, const Image& alpha, bool alphaRgb, Image& image)
{
    releaseImage(image);
    if (colour.width != alpha.width || colour.height != alpha.height) {
        printf("Files do not match.\n");
        return false;
    }
    if (!allocateRgba(image, colour.width, colour.height)) {
        printf("Could not allocate memory for image.\n");
        return false;
    }
    if (colourRgb)
        alphaRgb ? combinePixels<0, 2>(colour, alpha, image) : combinePixels<0, 0>(colour, alpha, image);
    else
        alphaRgb ? combinePixels<2, 2>(colour, alpha, image) : combinePixels<2, 0>(colour, alpha, image);
    return true;
}

bool opaqueRgba(const Image& colour, bool colourRgb, Image& image)
{
    releaseImage(image);
    if (!allocateRgba(image, colour.width, colour.height)) {
        printf("Could not allocate memory for image.\n");
        return false;
    }
    colourRgb ? combinePixels<0, OPAQUE>(colour, colour, image) : combinePixels<2, OPAQUE>(colour, colour, image);
    return true;
}

bool combineAlpha(const Image& colour, const Image& alpha, Image& image)
{
    return combineAlphaInOrder(colour, true, alpha, true, image);
}

bool loadBmpWithAlpha(const char* colourPath, const char* alphaPath, Image& image)
{
    releaseImage(image);
    Image colour, alpha;
    loadBmp(colourPath, colour);
    loadBmp(alphaPath, alpha);
    bool combined = combineAlpha(colour, alpha, image);
    releaseImage(colour);
    releaseImage(alpha);
    return combined;
}
