// Texture upload: the GL calls in their order, and what a picture that could not be read becomes.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "asset_files.h"
#include "assets/texture.h"
#include "gl_calls.h"

namespace {

// Three- or four-byte pixels make the same plain texture: only the source format differs, and a fourth byte
// is dropped by the GL.
TEST(MakeTexture, CallsAndParametersInOrder)
{
    // Pairs each plain-texture maker with the pixel size it reads and the source format it must
    // pass to the GL.
    struct Case {
        unsigned (*make)(const Image&);
        int bytesPerPixel;
        GLenum format;
    };
    for (const Case& c : {Case{makeTexture, 3, GL_RGB}, Case{makeTextureFromRgba, 4, GL_RGBA}}) {
        // Cleared on each pass so the new texture is name 1 again.
        clearGlRecords();
        Image image;
        c.bytesPerPixel == 3 ? allocateRgb(image, 2, 1) : allocateRgba(image, 2, 1);
        std::vector<unsigned char> bytes;
        // Bytes 1, 2, 3 and on, so every position of the upload is recognisable.
        for (int i = 0; i < 2 * c.bytesPerPixel; ++i)
            bytes.push_back(image.data[i] = (unsigned char)(i + 1));
        EXPECT_EQ(c.make(image), 1u);
        // Released right after upload; the comparisons below read the recorded copies.
        releaseImage(image);
        EXPECT_EQ(glOps(), (std::vector<std::string>{"genTextures", "pixelStore", "bindTexture", "texParameteri",
                                                     "texParameteri", "texParameterf", "texParameterf", "texImage"}));
        // Alignment 1 lets a row of two RGB pixels, six bytes, be read without padding to four.
        EXPECT_EQ(glRecords[1].args, (std::vector<double>{GL_UNPACK_ALIGNMENT, 1}));
        EXPECT_EQ(glRecords[2].args, (std::vector<double>{GL_TEXTURE_2D, 1}));
        EXPECT_EQ(glRecords[3].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT}));
        EXPECT_EQ(glRecords[4].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT}));
        EXPECT_EQ(glRecords[5].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}));
        EXPECT_EQ(glRecords[6].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}));
        // The internal format is GL_RGB either way; the record keeps only the first pixel's bytes,
        // while lastTexels holds all of them.
        std::vector<double> upload = {2, 1, GL_RGB, (double)c.format, 0, 0, GL_UNSIGNED_BYTE};
        upload.insert(upload.end(), bytes.begin(), bytes.begin() + c.bytesPerPixel);
        EXPECT_EQ(glRecords[7].args, upload) << c.bytesPerPixel;
        EXPECT_EQ(lastTexels, bytes) << c.bytesPerPixel;
        EXPECT_FALSE(textureHasAlpha(1));
    }
}

TEST(MakeAlphaTexture, CallsAndParametersInOrder)
{
    clearGlRecords();
    Image image;
    allocateRgba(image, 1, 1);
    for (int i = 0; i < 4; ++i)
        image.data[i] = (unsigned char)(10 + i);
    EXPECT_EQ(makeAlphaTexture(image), 1u);
    releaseImage(image);
    // The alpha path sets no unpack alignment and no wrap mode, and uploads before setting its
    // filters.
    EXPECT_EQ(glOps(), (std::vector<std::string>{"genTextures", "bindTexture", "texImage", "texParameteri",
                                                 "texParameteri"}));
    EXPECT_EQ(glRecords[2].args, (std::vector<double>{1, 1, GL_RGBA8, GL_RGBA, 0, 0, GL_UNSIGNED_BYTE, 10, 11, 12, 13}));
    EXPECT_EQ(glRecords[3].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}));
    EXPECT_EQ(glRecords[4].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}));
}

TEST(LoadTexture, UnreadableFilesStillGiveANewNameWithoutPicture)
{
    ScratchFolder folder;
    std::string wrong = folder.write("wrong.bmp", "PK not a picture");
    std::string good = folder.write("good.bmp", solidBmp(4, 4, {1, 2, 3}));
    clearGlRecords();
    std::string printed = printedBy([&] {
        // Every call still hands out a fresh name: wrong with wrong prints two Wrong filetype
        // lines but no mismatch, and good with wrong prints one and then Files do not match., as 4
        // by 4 differs from the unread 0 by 0.
        EXPECT_EQ(loadTexture(wrong.c_str()), 1u);
        EXPECT_EQ(loadAlphaTexture(wrong.c_str(), wrong.c_str()), 2u);
        EXPECT_EQ(loadAlphaTexture(good.c_str(), wrong.c_str()), 3u);
    });
    EXPECT_EQ(printed, "Wrong filetype.\nWrong filetype.\nWrong filetype.\nWrong filetype.\nFiles do not match.\n");
    std::vector<std::vector<double>> uploads;
    for (const GlRecord& r : glRecords)
        if (r.op == "texImage")
            uploads.push_back(r.args);
    // All three uploads are 0 by 0 with no texel bytes, even the third whose colour file was good.
    EXPECT_EQ(uploads, (std::vector<std::vector<double>>{{0, 0, GL_RGB, GL_RGB, 0, 0, GL_UNSIGNED_BYTE},
                                                         {0, 0, GL_RGBA8, GL_RGBA, 0, 0, GL_UNSIGNED_BYTE},
                                                         {0, 0, GL_RGBA8, GL_RGBA, 0, 0, GL_UNSIGNED_BYTE}}));
}

TEST(LoadAlphaTexture, UploadsColourWithTheMasksBlueAsAlpha)
{
    ScratchFolder folder;
    // solidBmp's triple is stored blue, green, red, so these bytes read as red 10, green 20, blue
    // 30, and the mask's blue of 99 becomes alpha.
    std::string colour = folder.write("c.bmp", solidBmp(4, 2, {30, 20, 10}));
    std::string mask = folder.write("m.bmp", solidBmp(4, 2, {99, 1, 2}));
    clearGlRecords();
    loadAlphaTexture(colour.c_str(), mask.c_str());
    // Four by two pixels of four bytes each.
    ASSERT_EQ(lastTexels.size(), 4u * 2 * 4);
    for (size_t i = 0; i < lastTexels.size(); i += 4)
        ASSERT_EQ(std::vector<int>(lastTexels.begin() + i, lastTexels.begin() + i + 4), (std::vector<int>{10, 20, 30, 99}));
}

}  // namespace
