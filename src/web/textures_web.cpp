// Texture uploads for WebGL, which takes only an internal format equal to the pixels' format: the same texels
// as the desktop's upload gives. The fixed function learns whether the texture has alpha, which GL_REPLACE needs.
#include <GL/gl.h>

#include <vector>

#include "web/web_gl.h"

extern "C" void webTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                              GLint border, GLenum format, GLenum type, const void* pixels)
{
    fixedFlush();
    // Four-byte pixels into a texture without alpha: the alpha is dropped, and every texel reads opaque.
    if (internalFormat == GL_RGB && format == GL_RGBA && type == GL_UNSIGNED_BYTE && pixels) {
        const unsigned char* from = (const unsigned char*)pixels;
        std::vector<unsigned char> rgb((size_t)width * height * 3);
        for (size_t i = 0, n = (size_t)width * height; i < n; ++i) {
            rgb[i * 3] = from[i * 4];
            rgb[i * 3 + 1] = from[i * 4 + 1];
            rgb[i * 3 + 2] = from[i * 4 + 2];
        }
        glTexImage2D(target, level, GL_RGB, width, height, border, GL_RGB, type, rgb.data());
        fixedNoteTexture(fixedBoundTexture(), false);
        return;
    }
    // A sized format names the same texels as its base format.
    if (internalFormat == GL_RGBA8)
        internalFormat = GL_RGBA;
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    fixedNoteTexture(fixedBoundTexture(), internalFormat == GL_RGBA || internalFormat == GL_LUMINANCE_ALPHA ||
                                             internalFormat == GL_ALPHA);
}
