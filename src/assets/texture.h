// OpenGL textures made from BMP pictures.
#pragma once

#include "assets/image.h"

// RGB texture from an RGB image; the image is only read.
unsigned makeTexture(const Image& image);
// The same RGB texture from an RGBA image whose alpha it ignores: the GL stores texels in four bytes, and
// from four-byte pixels it makes them with less work than from three.
unsigned makeTextureFromRgba(const Image& image);
// RGBA texture from an RGBA image.
unsigned makeAlphaTexture(const Image& image);
// Whether the texture of this name was made with an alpha channel (by makeAlphaTexture).
bool textureHasAlpha(unsigned name);
// Always return a new texture name; one whose file could not be read has no picture.
unsigned loadTexture(const char* path);
unsigned loadAlphaTexture(const char* colourPath, const char* alphaPath);
