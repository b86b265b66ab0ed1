// Texture upload: one new texture name per call, linear filtering, no mipmaps.
#include "assets/texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

// Names of the textures made with alpha; a name handed out again for an RGB picture leaves the list.
static std::vector<unsigned> alphaNames;

static void noteAlpha(unsigned name, bool alpha)
{
    alphaNames.erase(std::remove(alphaNames.begin(), alphaNames.end(), name), alphaNames.end());
    if (alpha)
        alphaNames.push_back(name);
}

bool textureHasAlpha(unsigned name)
{
    return std::find(alphaNames.begin(), alphaNames.end(), name) != alphaNames.end();
}

// Both plain uploads: the texels are the same RGB whether the source pixels have three bytes or four.
static unsigned makePlainTexture(const Image& image, GLenum format)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    // Rows are packed without gaps; the setting stays for every later upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, image.width, image.height, 0, format, GL_UNSIGNED_BYTE, image.data);
    noteAlpha(name, false);
    return name;
}

unsigned makeTexture(const Image& image)
{
    return makePlainTexture(image, GL_RGB);
}

unsigned makeTextureFromRgba(const Image& image)
{
    return makePlainTexture(image, GL_RGBA);
}

unsigned makeAlphaTexture(const Image& image)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    noteAlpha(name, true);
    return name;
}

unsigned loadTexture(const char* path)
{
    Image image;
    loadBmp(path, image);
    unsigned name = makeTexture(image);
    releaseImage(image);
    return name;
}

unsigned loadAlphaTexture(const char* colourPath, const char* alphaPath)
{
    Image image;
    loadBmpWithAlpha(colourPath, alphaPath, image);
    unsigned name = makeAlphaTexture(image);
    releaseImage(image);
    return name;
}
