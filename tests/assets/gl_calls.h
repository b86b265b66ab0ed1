// A recording stand-in for the GL and GLUT calls of texture upload, model drawing and start-up loading.
#pragma once

#include <string>
#include <vector>

// One call: its name and its numbers as passed; "texImage" has width, height, internal format, format,
// level, border, type, then the first texel's bytes.
struct GlRecord {
    std::string op;
    std::vector<double> args;
};

extern std::vector<GlRecord> glRecords;
void clearGlRecords();
// The recorded names only, in order.
std::vector<std::string> glOps();
// The pixels last handed to glTexImage2D (copied, since the image is released after the upload).
extern std::vector<unsigned char> lastTexels;
