// Colour picture plus grey mask: alpha from the mask's blue byte, and the size checks.
#include <gtest/gtest.h>

#include "asset_files.h"
#include "assets/image.h"

namespace {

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
    std::string printed = printedBy([&] { EXPECT_TRUE(loadBmpWithAlpha(colour.c_str(), mask.c_str(), image)); });
    EXPECT_EQ(printed, "");
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 1);
    std::vector<int> bytes(image.data, image.data + 16);
    EXPECT_EQ(bytes, (std::vector<int>{3, 2, 1, 0, 6, 5, 4, 255, 9, 8, 7, 128, 12, 11, 10, 77}));
    releaseImage(image);
}

struct Pair {
    const char* what;
    std::string colour, mask;
    bool result;
    int width, height;
    const char* printed;
};

TEST(LoadBmpWithAlpha, SizesMustMatch)
{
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
        allocateRgba(image, 2, 2);
        bool ok = !c.result;
        std::string printed = printedBy([&] { ok = loadBmpWithAlpha(colour.c_str(), mask.c_str(), image); });
        EXPECT_EQ(ok, c.result) << c.what;
        EXPECT_EQ(printed, c.printed) << c.what;
        EXPECT_EQ(image.width, c.width) << c.what;
        EXPECT_EQ(image.height, c.height) << c.what;
        EXPECT_EQ(image.data == nullptr, c.width == 0) << c.what;
        releaseImage(image);
    }
}

TEST(LoadBmpWithAlpha, TruncatedColourIsASizeMismatchNotGarbage)
{
    ScratchFolder folder;
    std::string full = solidBmp(4, 4, {1, 1, 1});
    std::string colour = folder.write("c.bmp", full.substr(0, 60));
    std::string mask = folder.write("m.bmp", full);
    Image image;
    std::string printed = printedBy([&] { EXPECT_FALSE(loadBmpWithAlpha(colour.c_str(), mask.c_str(), image)); });
    EXPECT_EQ(printed, "Image file is truncated: " + colour + "\nFiles do not match.\n");
    EXPECT_EQ(image.data, nullptr);
}

}  // namespace
