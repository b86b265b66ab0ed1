// The BMP reader: decoding, its console lines, and files that lie about themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "asset_files.h"
#include "assets/image.h"

namespace {

// The RGB bytes of pixel (x, y) counted from the bottom row.
std::vector<int> pixelAt(const Image& image, int x, int y)
{
    // Rows sit back to back with no padding in memory, bottom row first. The size_t cast keeps the
    // offset from overflowing int for large pictures.
    const unsigned char* p = image.data + ((size_t)y * image.width + x) * 3;
    return {p[0], p[1], p[2]};
}

TEST(LoadBmp, StoresRedGreenBlueFromTheFilesBlueGreenRed)
{
    ScratchFolder folder;
    BmpHeader h;
    h.width = 4;
    h.height = 2;
    // The first row given is stored first, which is the bottom row of a file with a positive
    // height.
    std::string path = folder.write("a.bmp", bmpFile(h, {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}},
                                                         {{13, 14, 15}, {16, 17, 18}, {19, 20, 21}, {22, 23, 24}}}));
    Image image;
    std::string printed = printedBy([&] { EXPECT_TRUE(loadBmp(path.c_str(), image)); });
    EXPECT_EQ(printed, "");
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 2);
    // First stored pixel is the first in the buffer: file bytes 54, 55, 56 read back as 56, 55, 54.
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(pixelAt(image, 3, 0), (std::vector<int>{12, 11, 10}));
    EXPECT_EQ(pixelAt(image, 0, 1), (std::vector<int>{15, 14, 13}));
    EXPECT_EQ(pixelAt(image, 3, 1), (std::vector<int>{24, 23, 22}));
    releaseImage(image);
}

TEST(LoadBmp, SixtyFourSquareFillsTheWholeBuffer)
{
    ScratchFolder folder;
    // Bgr {30, 20, 10} means blue 30 and red 10, so every pixel must read back as RGB 10, 20, 30.
    std::string path = folder.write("a.bmp", solidBmp(64, 64, {30, 20, 10}));
    Image image;
    ASSERT_TRUE(loadBmp(path.c_str(), image));
    ASSERT_EQ(image.width * image.height, 64 * 64);
    // Steps through every byte triple: i / 3 is the pixel index, split into x = index % 64 and y =
    // index / 64.
    for (int i = 0; i < 64 * 64 * 3; i += 3)
        ASSERT_EQ(pixelAt(image, (i / 3) % 64, i / 3 / 64), (std::vector<int>{10, 20, 30}));
    releaseImage(image);
}

TEST(LoadBmp, WrongSignatureLeavesTheImageEmpty)
{
    // The cases are empty, one byte, the signature reversed, another format's header and lower
    // case; none may pass as "BM".
    const std::string contents[] = {"", "B", "MB" + solidBmp(4, 4, {1, 1, 1}).substr(2), "GIF89a", "bm"};
    for (const std::string& bytes : contents) {
        ScratchFolder folder;
        std::string path = folder.write("x.bmp", bytes);
        Image image;
        // The earlier allocation must be dropped, because the checks below expect 0 x 0 and no
        // data after the refusal.
        allocateRgb(image, 4, 4);
        bool ok = true;
        std::string printed = printedBy([&] { ok = loadBmp(path.c_str(), image); });
        EXPECT_FALSE(ok) << bytes.size();
        EXPECT_EQ(printed, "Wrong filetype.\n");
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_EQ(image.data, nullptr);
    }
}

// The loader ends the process for a missing file, so the call runs in a death-test child. The
// anchored pattern demands exactly these two lines, including the space before the first newline.
TEST(LoadBmpDeathTest, MissingFileEndsTheProcessWithStatusOne)
{
    // The console goes to stderr inside the child so the matcher can see it.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Image image;
            loadBmp("/nonexistent/kabumi/nothere.bmp", image);
        },
        testing::ExitedWithCode(1), "^Cannot open imagefile! \nMissing file: /nonexistent/kabumi/nothere.bmp\n$");
}

// A width and height to write into an otherwise plain header.
struct BadSize {
    int32_t width, height;
};

TEST(LoadBmp, RejectsSizesThatCannotBeAPicture)
{
    // The 48 body bytes would fill a 4 x 4 picture, so only the size is wrong. Because the size
    // complaint is expected rather than truncation, sizes must be judged before the file length.
    // The cases cover zero, negative widths, INT_MIN, sides too large, and products that overflow:
    // 0x40000000 squared times 3 is 3 * 2^60, and INT_MAX * 3 overflows 32 bits.
    const BadSize cases[] = {
        {0, 4}, {4, 0}, {-4, 4}, {0, 0}, {INT_MIN, 4}, {4, INT_MIN}, {100000, 4}, {4, -100000},
        {0x40000000, 0x40000000},  // width * height * 3 overflows 32 and nearly 64 bits
        {INT_MAX, 2},
    };
    for (const BadSize& c : cases) {
        ScratchFolder folder;
        BmpHeader h;
        h.width = c.width;
        h.height = c.height;
        std::string path = folder.write("big.bmp", bmpHeader(h) + std::string(48, '\1'));
        Image image;
        bool ok = true;
        std::string printed = printedBy([&] { ok = loadBmp(path.c_str(), image); });
        EXPECT_FALSE(ok) << c.width << " x " << c.height;
        EXPECT_EQ(printed, "Bad image size in " + path + ".\n") << c.width << " x " << c.height;
        EXPECT_EQ(image.data, nullptr);
        EXPECT_EQ(image.width, 0);
    }
}

// A size the header claims, and how many bytes of the file survive.
struct Truncation {
    const char* what;
    int32_t width, height;
    size_t keep;  // bytes of the file kept
};

TEST(LoadBmp, RejectsFilesShorterThanTheirHeaderAnnounces)
{
    // Rows of the 4 x 4 file are 12 bytes, so the full file is 54 + 48 = 102 and "one byte short"
    // keeps 101. Width 5 needs 15 pixel bytes plus 1 of padding per row, so 54 + 32 + 14 keeps two
    // full rows and 14 of the last row's 15 pixel bytes.
    const Truncation cases[] = {
        {"half a header", 4, 4, 30},
        {"header only", 4, 4, 54},
        {"one byte short", 4, 4, 54 + 4 * 4 * 3 - 1},
        {"huge picture in a tiny file", 16384, 16384, 54 + 12},
        {"padded rows cut inside the last row", 5, 3, 54 + 16 * 2 + 14},
    };
    for (const Truncation& c : cases) {
        ScratchFolder folder;
        // The 16384 case is built from a 4 x 4 body, since only its header should claim the huge
        // size.
        std::string bytes = solidBmp(c.width == 16384 ? 4 : c.width, c.height == 16384 ? 4 : c.height, {9, 9, 9});
        BmpHeader h;
        h.width = c.width;
        h.height = c.height;
        // The header is rewritten with the claimed size while the body stays as built, so the file
        // is shorter than it announces.
        bytes.replace(0, 54, bmpHeader(h));
        std::string path = folder.write("cut.bmp", bytes.substr(0, c.keep));
        Image image;
        bool ok = true;
        std::string printed = printedBy([&] { ok = loadBmp(path.c_str(), image); });
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(printed, "Image file is truncated: " + path + "\n") << c.what;
        EXPECT_EQ(image.data, nullptr) << c.what;
    }
}

// 5 x 2 rows take 16 bytes each, so dropping the final byte removes only the last row's padding.
// The loader must accept this, unlike the cut inside the last row's pixels above.
TEST(LoadBmp, LastRowMayLackItsPadding)
{
    ScratchFolder folder;
    std::string bytes = solidBmp(5, 2, {1, 2, 3});
    std::string path = folder.write("a.bmp", bytes.substr(0, bytes.size() - 1));
    Image image;
    EXPECT_TRUE(loadBmp(path.c_str(), image));
    EXPECT_EQ(pixelAt(image, 4, 1), (std::vector<int>{3, 2, 1}));
    releaseImage(image);
}

struct Unsupported {
    uint16_t bitCount;
    uint32_t compression;
    uint32_t infoSize;
};

TEST(LoadBmp, RejectsOtherDepthsCompressionAndOldHeaders)
{
    // Each case differs from the plain file in one field: other bit depths, compression 1 and 3,
    // or the 12-byte older header.
    const Unsupported cases[] = {{8, 0, 40}, {32, 0, 40}, {16, 0, 40}, {1, 0, 40}, {0, 0, 40},
                                 {24, 1, 40}, {24, 3, 40}, {24, 0, 12}};
    for (const Unsupported& c : cases) {
        ScratchFolder folder;
        BmpHeader h;
        h.width = 4;
        h.height = 4;
        h.bitCount = c.bitCount;
        h.compression = c.compression;
        h.infoSize = c.infoSize;
        // 64 body bytes cover a 4 x 4 picture even at 32 bits, so a refusal here can only come
        // from the format fields.
        std::string path = folder.write("odd.bmp", bmpHeader(h) + std::string(4 * 4 * 4, '\2'));
        Image image;
        bool ok = true;
        std::string printed = printedBy([&] { ok = loadBmp(path.c_str(), image); });
        EXPECT_FALSE(ok) << c.bitCount << " bits, compression " << c.compression;
        EXPECT_EQ(printed, "Unsupported image format in " + path + ".\n");
        EXPECT_EQ(image.data, nullptr);
    }
}

TEST(LoadBmp, SkipsRowPaddingForWidthsNotAMultipleOfFour)
{
    // These widths give rows of 3, 6, 9, 15, 18 and 21 bytes, needing 1, 2, 3, 1, 2 and 3 bytes of
    // padding.
    for (int width : {1, 2, 3, 5, 6, 7}) {
        ScratchFolder folder;
        BmpHeader h;
        h.width = width;
        h.height = 3;
        std::vector<std::vector<Bgr>> rows(3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                rows[y].push_back({(uint8_t)x, (uint8_t)y, 200});
        std::string path = folder.write("pad.bmp", bmpFile(h, rows));
        Image image;
        ASSERT_TRUE(loadBmp(path.c_str(), image)) << width;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(pixelAt(image, x, y), (std::vector<int>{200, y, x})) << "width " << width;
        releaseImage(image);
    }
}

TEST(LoadBmp, PixelDataStartsAtTheOffsetField)
{
    ScratchFolder folder;
    BmpHeader h;
    h.width = 4;
    h.height = 1;
    h.dataOffset = 70;  // 16 filler bytes that must not show up as pixels
    std::string path = folder.write("off.bmp", bmpFile(h, {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}}));
    Image image;
    // Pixels must come from byte 70; reading from 54 would put filler into the first pixel.
    ASSERT_TRUE(loadBmp(path.c_str(), image));
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(pixelAt(image, 3, 0), (std::vector<int>{12, 11, 10}));
    releaseImage(image);

    h.dataOffset = 1000;  // beyond the end
    // With the offset at 1000, the built file has filler up to byte 1000, so keeping 120 bytes
    // puts the pixel start past the end of the file.
    path = folder.write("far.bmp", bmpFile(h, {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}}).substr(0, 120));
    EXPECT_EQ(printedBy([&] { EXPECT_FALSE(loadBmp(path.c_str(), image)); }), "Image file is truncated: " + path + "\n");
}

TEST(LoadBmp, TopDownRowsAreTurnedBottomUp)
{
    ScratchFolder folder;
    BmpHeader h;
    h.width = 4;
    // A negative height marks rows stored top first, and the loader must report the height as 3.
    h.height = -3;
    std::vector<std::vector<Bgr>> rows;
    for (uint8_t r = 0; r < 3; ++r)
        rows.push_back(std::vector<Bgr>(4, Bgr{0, 0, (uint8_t)(10 + r)}));
    std::string path = folder.write("down.bmp", bmpFile(h, rows));
    Image image;
    ASSERT_TRUE(loadBmp(path.c_str(), image));
    ASSERT_EQ(image.height, 3);
    // File row 0 is the top of the picture, so it ends up last in the buffer.
    EXPECT_EQ(pixelAt(image, 0, 2)[0], 10);
    EXPECT_EQ(pixelAt(image, 0, 1)[0], 11);
    EXPECT_EQ(pixelAt(image, 0, 0)[0], 12);
    releaseImage(image);
}

TEST(Image, AllocateAndRelease)
{
    Image image;
    // allocateRgb records the size and gives width * height * 3 bytes.
    EXPECT_TRUE(allocateRgb(image, 8, 2));
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.height, 2);
    ASSERT_NE(image.data, nullptr);
    image.data[8 * 2 * 3 - 1] = 1;  // the last byte is ours (ASan would object otherwise)
    EXPECT_TRUE(allocateRgba(image, 3, 3));
    // RGBA takes 4 bytes per pixel, so the last byte of a 3 x 3 picture is at 35.
    image.data[3 * 3 * 4 - 1] = 1;
    releaseImage(image);
    EXPECT_EQ(image.data, nullptr);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);

    // A 0 x 0 request succeeds without allocating. A negative or oversized side is refused and
    // leaves no data.
    EXPECT_TRUE(allocateRgba(image, 0, 0));
    EXPECT_EQ(image.data, nullptr);
    EXPECT_FALSE(allocateRgb(image, -1, 4));
    EXPECT_FALSE(allocateRgba(image, MAX_IMAGE_SIDE + 1, 1));
    EXPECT_EQ(image.data, nullptr);
    releaseImage(image);  // twice is harmless
}

}  // namespace
