// Colour picture plus grey mask: alpha from the mask's blue byte, and the size checks.
#include <gtest/gtest.h>

#include "asset_files.h"
#include "assets/image.h"

namespace {

// Rows hold pixels as Bgr {b, g, r}, so colour {1, 2, 3} has blue 1 and red 3.
TEST(LoadBmpWithAlpha, AlphaIsTheBlueByteOfTheMask)
{
    ScratchFolder folder;
    BmpHeader h;
    h.width = 4;
    h.height = 1;
    std::string colour = folder.write("c.bmp", bmpFile(h, {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}}));
    // Red and green of the mask disagree with its blue on purpose.
    std::string mask = folder.write("m.bmp", bmpFile(h, {{{0, 255, 255}, {255, 0, 0}, {128, 7, 200}, {77, 77, 77}}}));
    Image image;
    // The console is captured to show that a successful load prints nothing.
    std::string printed = printedBy([&] { EXPECT_TRUE(loadBmpWithAlpha(colour.c_str(), mask.c_str(), image)); });
    EXPECT_EQ(printed, "");
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 1);
    std::vector<int> bytes(image.data, image.data + 16);
    // Colour becomes R, G, B, and alpha is the mask's blue byte: mask {0, 255, 255} gives 0, {255,
    // 0, 0} gives 255, {128, 7, 200} gives 128 and {77, 77, 77} gives 77.
    EXPECT_EQ(bytes, (std::vector<int>{3, 2, 1, 0, 6, 5, 4, 255, 9, 8, 7, 128, 12, 11, 10, 77}));
    releaseImage(image);
}

// Pictures kept in the file's order combine to the same RGBA as turned ones, in any mix of orders.
TEST(LoadBmpWithAlpha, EitherPixelOrderCombinesToTheSamePicture)
{
    ScratchFolder folder;
    BmpHeader h;
    h.width = 3;
    h.height = 2;
    std::string colour =
        folder.write("c.bmp", bmpFile(h, {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{10, 11, 12}, {13, 14, 15}, {16, 17, 18}}}));
    std::string mask =
        folder.write("m.bmp", bmpFile(h, {{{0, 255, 9}, {255, 0, 0}, {128, 7, 200}}, {{77, 1, 2}, {3, 4, 5}, {6, 7, 8}}}));
    Image expected;
    // The one-call loader gives the reference result that all four orderings below must match.
    ASSERT_TRUE(loadBmpWithAlpha(colour.c_str(), mask.c_str(), expected));
    Image rgbColour, rgbMask, fileColour, fileMask;
    ASSERT_TRUE(loadBmp(colour.c_str(), rgbColour));
    ASSERT_TRUE(loadBmp(mask.c_str(), rgbMask));
    // loadBmpFileOrder keeps the file's blue, green, red order, as the next check confirms with
    // bytes 1, 2, 3.
    ASSERT_TRUE(loadBmpFileOrder(colour.c_str(), fileColour));
    ASSERT_TRUE(loadBmpFileOrder(mask.c_str(), fileMask));
    EXPECT_EQ(std::vector<int>(fileColour.data, fileColour.data + 3), (std::vector<int>{1, 2, 3})) << "blue first";
    for (bool colourRgb : {false, true})
        for (bool maskRgb : {false, true}) {
            Image image;
            // The two flags tell combineAlphaInOrder which inputs are already RGB, so it takes red
            // and the mask's blue from the right byte of each.
            ASSERT_TRUE(combineAlphaInOrder(colourRgb ? rgbColour : fileColour, colourRgb, maskRgb ? rgbMask : fileMask,
                                            maskRgb, image));
            EXPECT_EQ(std::vector<int>(image.data, image.data + 24), std::vector<int>(expected.data, expected.data + 24))
                << "colour " << (colourRgb ? "RGB" : "as in the file") << ", mask " << (maskRgb ? "RGB" : "as in the file");
            releaseImage(image);
        }
    // Swapping red and blue turns the file-order colour into what loadBmp returned, for all 18
    // bytes of the 3 x 2 picture.
    swapRedBlue(fileColour);
    EXPECT_EQ(std::vector<int>(fileColour.data, fileColour.data + 18), std::vector<int>(rgbColour.data, rgbColour.data + 18));
    for (Image* image : {&expected, &rgbColour, &rgbMask, &fileColour, &fileMask})
        releaseImage(*image);
}

// Every width up to a few blocks of pixels and past them, with a mask and opaque, so the block loop and the pixels after it both count.
TEST(CombineAlpha, EverySizeAndOrderGivesEachPixelItsBytes)
{
    for (int width = 1; width <= 13; ++width)
        for (int height = 1; height <= 3; ++height)
            for (int order = 0; order < 4; ++order) {
                // Bit 0 of order picks the colour's byte order and bit 1 the mask's, so the four
                // values cover each pairing.
                bool colourRgb = order & 1, alphaRgb = order & 2;
                Image colour, alpha, image;
                ASSERT_TRUE(allocateRgb(colour, width, height));
                ASSERT_TRUE(allocateRgb(alpha, width, height));
                for (int i = 0; i < width * height * 3; ++i) {
                    // The byte patterns wrap past 255 but give neighbouring bytes different
                    // values, so a byte taken from the wrong place shows up.
                    colour.data[i] = (unsigned char)(i * 7 + 1);
                    alpha.data[i] = (unsigned char)(255 - i * 5);
                }
                Image opaque;
                ASSERT_TRUE(combineAlphaInOrder(colour, colourRgb, alpha, alphaRgb, image));
                ASSERT_TRUE(opaqueRgba(colour, colourRgb, opaque));
                for (int p = 0; p < width * height; ++p) {
                    const unsigned char* c = colour.data + p * 3;
                    // Expected RGBA: red is byte 0 of an RGB colour but byte 2 of a file-order
                    // one. Alpha is the mask's blue, which is byte 2 when RGB and byte 0 in file
                    // order.
                    int want[4] = {c[colourRgb ? 0 : 2], c[1], c[colourRgb ? 2 : 0], alpha.data[p * 3 + (alphaRgb ? 2 : 0)]};
                    EXPECT_EQ(std::vector<int>(image.data + p * 4, image.data + p * 4 + 4), std::vector<int>(want, want + 4))
                        << width << " x " << height << " order " << order << " pixel " << p;
                    // The opaque version keeps the same colour and sets alpha to 255.
                    want[3] = 255;
                    EXPECT_EQ(std::vector<int>(opaque.data + p * 4, opaque.data + p * 4 + 4), std::vector<int>(want, want + 4))
                        << width << " x " << height << " opaque, order " << order << " pixel " << p;
                }
                for (Image* each : {&colour, &alpha, &image, &opaque})
                    releaseImage(*each);
            }
}

// One case: a label, the two files' bytes, the expected return value, the size left in the image
// and the expected console text.
struct Pair {
    const char* what;
    std::string colour, mask;
    bool result;
    int width, height;
    const char* printed;
};

TEST(LoadBmpWithAlpha, SizesMustMatch)
{
    // In "both wrong", both files are refused and come out 0 x 0; the expected values treat that
    // as matching sizes, so the call returns true with no data and no mismatch line. In "mask
    // wrong", the 2-byte "XX" mask is refused, and the 4 x 4 colour and the empty mask then
    // differ.
    const Pair cases[] = {
        {"64 on 32", solidBmp(64, 64, {1, 1, 1}), solidBmp(32, 32, {1, 1, 1}), false, 0, 0, "Files do not match.\n"},
        {"heights differ", solidBmp(8, 4, {1, 1, 1}), solidBmp(8, 8, {1, 1, 1}), false, 0, 0, "Files do not match.\n"},
        {"both wrong", "XX" + std::string(60, 0), "YY" + std::string(60, 0), true, 0, 0,
         "Wrong filetype.\nWrong filetype.\n"},
        {"mask wrong", solidBmp(4, 4, {1, 1, 1}), "XX", false, 0, 0, "Wrong filetype.\nFiles do not match.\n"},
        {"same size", solidBmp(8, 4, {1, 1, 1}), solidBmp(8, 4, {1, 1, 1}), true, 8, 4, ""},
    };
    for (const Pair& c : cases) {
        ScratchFolder folder;
        std::string colour = folder.write("c.bmp", c.colour);
        std::string mask = folder.write("m.bmp", c.mask);
        Image image;
        // Starts from an allocated 2 x 2 image, so the checks show that a failed load leaves it 0
        // x 0 with no data rather than what it held.
        allocateRgba(image, 2, 2);
        // Starts opposite to the expected result, so the check fails if the call never assigns it.
        bool ok = !c.result;
        std::string printed = printedBy([&] { ok = loadBmpWithAlpha(colour.c_str(), mask.c_str(), image); });
        EXPECT_EQ(ok, c.result) << c.what;
        EXPECT_EQ(printed, c.printed) << c.what;
        EXPECT_EQ(image.width, c.width) << c.what;
        EXPECT_EQ(image.height, c.height) << c.what;
        // Data must be present exactly when a nonzero size is expected.
        EXPECT_EQ(image.data == nullptr, c.width == 0) << c.what;
        releaseImage(image);
    }
}

TEST(LoadBmpWithAlpha, TruncatedColourIsASizeMismatchNotGarbage)
{
    ScratchFolder folder;
    std::string full = solidBmp(4, 4, {1, 1, 1});
    // Keeps the 54-byte header and 6 of the 48 pixel bytes. The expected output has the truncation
    // line and then the mismatch, because the colour comes out empty while the mask is 4 x 4.
    std::string colour = folder.write("c.bmp", full.substr(0, 60));
    std::string mask = folder.write("m.bmp", full);
    Image image;
    std::string printed = printedBy([&] { EXPECT_FALSE(loadBmpWithAlpha(colour.c_str(), mask.c_str(), image)); });
    EXPECT_EQ(printed, "Image file is truncated: " + colour + "\nFiles do not match.\n");
    EXPECT_EQ(image.data, nullptr);
}

}  // namespace
