// A strict reader of the generated OBJ text and of 24-bit BMP pictures, for checking the generator.
#pragma once

#include <string>
#include <vector>

struct ObjCorner {
    int v, t, n;  // 0-based
};

struct ObjFile {
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<float> texCoords;  // u, v per entry
    std::vector<float> normals;    // x, y, z per entry
    std::vector<std::vector<ObjCorner>> faces;
    std::string fault;  // empty when every line was well formed and every index in range
};

ObjFile readObjStrict(const std::string& path);
// Volume enclosed by the faces (positive when they wind counter-clockwise seen from outside).
double signedVolume(const ObjFile& obj);

struct BmpFile {
    int width = 0, height = 0;
    std::vector<unsigned char> bgr;  // bottom row first, as stored
    std::string fault;
};

BmpFile readBmpStrict(const std::string& path);
std::string fileBytes(const std::string& path);
