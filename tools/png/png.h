// A minimal PNG writer for 8-bit RGB and RGBA pictures, shared by the tools that write PNG files.
#pragma once

#include <string>

// rows: width * height * channels bytes, top row first; channels is 3 (RGB) or 4 (RGBA, straight alpha).
// False when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const unsigned char* rows, int channels = 3);
