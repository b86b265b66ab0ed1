// The strict OBJ and BMP readers used by the generator checks.
#include "obj_check.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

// Accepts only the full v/t/n form. The trailing %c makes sscanf return 4 when anything follows
// the third number, and forms such as "1//3" or "1/2" stop before three fields, so both give a
// count other than 3.
static bool parseCorner(const std::string& token, ObjCorner& c)
{
    int v, t, n;
    char tail;
    if (sscanf(token.c_str(), "%d/%d/%d%c", &v, &t, &n, &tail) != 3)
        return false;
    // OBJ counts from 1, so file index 1 becomes 0. A 0 or negative index in the file ends up
    // below 0 and is caught by the range pass at the end.
    c = {v - 1, t - 1, n - 1};
    return true;
}

ObjFile readObjStrict(const std::string& path)
{
    ObjFile obj;
    std::ifstream in(path);
    if (!in) {
        obj.fault = "cannot open";
        return obj;
    }
    std::string line;
    int number = 0;
    // Keeps only the first fault. It reads number and line by reference, so the message names the
    // line being parsed at the moment fail is called.
    auto fail = [&](const std::string& why) {
        if (obj.fault.empty())
            obj.fault = "line " + std::to_string(number) + ": " + why + ": " + line;
    };
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        float a, b, c;
        if (kind == "v" || kind == "vn") {
            if (!(words >> a >> b >> c))
                fail("three numbers expected");
            // Positions and normals share the three-number parse, and each list stays flat with
            // three floats per entry.
            auto& list = kind == "v" ? obj.positions : obj.normals;
            list.insert(list.end(), {a, b, c});
        } else if (kind == "vt") {
            if (!(words >> a >> b))
                fail("two numbers expected");
            obj.texCoords.insert(obj.texCoords.end(), {a, b});
        } else if (kind == "f") {
            std::vector<ObjCorner> face;
            std::string token;
            while (words >> token) {
                ObjCorner corner;
                if (!parseCorner(token, corner))
                    fail("corner not written as v/t/n");
                face.push_back(corner);
            }
            if (face.size() < 3)
                fail("fewer than three corners");
            obj.faces.push_back(face);
        } else if (!kind.empty() && kind[0] != '#') {
            fail("unknown line");
        }
    }
    // Runs only after every line is read, so a face may refer to entries listed after it. The
    // lists are flat: with two positions the list holds 6 floats, so v = 1 passes (3 < 6) and v =
    // 2 fails (6 >= 6).
    for (const auto& face : obj.faces)
        for (const ObjCorner& c : face)
            if (c.v < 0 || c.v * 3 >= (int)obj.positions.size() || c.t < 0 || c.t * 2 >= (int)obj.texCoords.size() ||
                c.n < 0 || c.n * 3 >= (int)obj.normals.size())
                fail("index out of range");
    return obj;
}

// Expects every corner's position index to be in range, as an empty fault from readObjStrict
// confirms.
double signedVolume(const ObjFile& obj)
{
    double volume = 0;
    for (const auto& face : obj.faces)
        for (size_t i = 1; i + 1 < face.size(); ++i) {
            const float* a = &obj.positions[face[0].v * 3];
            const float* b = &obj.positions[face[i].v * 3];
            const float* c = &obj.positions[face[i + 1].v * 3];
            // The determinant of a, b, c over 6 is the signed volume of the tetrahedron they make
            // with the origin, and over a closed surface the origin's share cancels. Example: a =
            // (1,0,0), b = (0,1,0), c = (0,0,1) gives determinant 1 and volume 1/6.
            volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                       a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0;
        }
    return volume;
}

// Binary mode keeps every byte as stored. A file that cannot be opened yields no bytes, which
// readBmpStrict reports as not a BMP.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Little-endian: starts from the highest byte and shifts each lower one in, so bytes 0x36 0 0 0
// read as 54. The cast back to int turns a four-byte field with its top bit set negative, which
// the size check then rejects.
static int readInt(const std::string& bytes, size_t at, int size)
{
    unsigned v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | (unsigned char)bytes[at + i];
    return (int)v;
}

BmpFile readBmpStrict(const std::string& path)
{
    BmpFile bmp;
    std::string bytes = fileBytes(path);
    // 54 bytes is the file header plus the 40-byte info header that the offsets below read from.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
        bmp.fault = "not a BMP";
        return bmp;
    }
    // Width sits at offset 18 and height at offset 22.
    bmp.width = readInt(bytes, 18, 4);
    bmp.height = readInt(bytes, 22, 4);
    // Offsets 10, 28 and 30 hold the pixel offset, bits per pixel and compression. Width must be a
    // multiple of 4 so a row of width * 3 bytes needs no padding; the length check can then demand
    // exactly 54 + width * height * 3 bytes, so 8 x 2 needs 102. A negative height, which marks
    // top-down rows, fails the size check.
    if (readInt(bytes, 10, 4) != 54 || readInt(bytes, 28, 2) != 24 || readInt(bytes, 30, 4) != 0)
        bmp.fault = "not an uncompressed 24-bit picture with its pixels at byte 54";
    else if (bmp.width <= 0 || bmp.height <= 0 || bmp.width % 4 != 0)
        bmp.fault = "bad size";
    else if (bytes.size() != 54 + (size_t)bmp.width * bmp.height * 3)
        bmp.fault = "file length does not match the size";
    else
        bmp.bgr.assign(bytes.begin() + 54, bytes.end());
    // On any fault bgr stays empty, while width and height keep what the header said.
    return bmp;
}
