// Decoded pictures and the BMP reader behind every texture.
#pragma once

#include <string>

// A picture in memory: rows bottom-up and without gaps, 3 (RGB) or 4 (RGBA) bytes per pixel.
struct Image {
    int width = 0;
    int height = 0;
    unsigned char* data = nullptr;
};

// Largest side we accept; larger headers are damaged files, not pictures.
const int MAX_IMAGE_SIDE = 16384;

// Both report whether the buffer could be had; a 0 x 0 request gives an empty image and succeeds.
bool allocateRgb(Image& image, int width, int height);
bool allocateRgba(Image& image, int width, int height);
// Frees the buffer and makes the image empty.
void releaseImage(Image& image);

// Reads a 24-bit BMP into an RGB image; false (and an empty image) when the file is not one we can read.
// A file that cannot be opened ends the process with status 1.
bool loadBmp(const char* path, Image& image);
// As loadBmp, with the pixels left in the file's blue-green-red order: a picture that only gives alpha, or
// colour to an RGBA image, never needs them turned.
bool loadBmpFileOrder(const char* path, Image& image);
// The same, with the line that says why the file cannot be read handed back in complaint (empty when it can)
// instead of printed: a picture read once for several uses can say it at each use.
bool loadBmpFileOrder(const char* path, Image& image, std::string& complaint);
// Turns a 3-byte image between the file's order and RGB.
void swapRedBlue(Image& image);
// Colour from one RGB image, alpha from the blue byte of a second of the same size, into an RGBA image.
bool combineAlpha(const Image& colour, const Image& alpha, Image& image);
// The same from images in either order: RGB when the flag is set, the file's blue-green-red otherwise.
bool combineAlphaInOrder(const Image& colour, bool colourRgb, const Image& alpha, bool alphaRgb, Image& image);
// The colour of an RGB image in either order (as above) with alpha 255 in every pixel, into an RGBA image.
bool opaqueRgba(const Image& colour, bool colourRgb, Image& image);
// Colour from one BMP, alpha from the blue byte of a second BMP of the same size.
bool loadBmpWithAlpha(const char* colourPath, const char* alphaPath, Image& image);
