// A minimal PNG writer for 8-bit RGB pictures.
#pragma once

#include <string>

// rows: width * height * 3 bytes, top row first. False when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const unsigned char* rows);
