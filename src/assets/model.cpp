// The OBJ reader: positions, normals, texture coordinates and faces fanned into triangles.
#include "assets/model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/stat.h>

Model* modelList = nullptr;
int nextModelId = 0;

static const char* const SEPARATORS = " \t\r\n";

enum LineKind { LINE_OTHER, LINE_NORMAL, LINE_TEXCOORD, LINE_VERTEX, LINE_FACE };

static LineKind lineKind(const char* line)
{
    if (strncmp(line, "vn ", 3) == 0)
        return LINE_NORMAL;
    if (strncmp(line, "vt ", 3) == 0)
        return LINE_TEXCOORD;
    if (strncmp(line, "v ", 2) == 0)
        return LINE_VERTEX;
    if (strncmp(line, "f ", 2) == 0)
        return LINE_FACE;
    return LINE_OTHER;
}

// Corners of a face line: its real tokens, whatever its slashes say.
static int countCorners(const char* line)
{
    int count = 0;
    const char* p = line + 2;
    while (*p) {
        p += strspn(p, SEPARATORS);
        if (!*p)
            break;
        ++count;
        p += strcspn(p, SEPARATORS);
    }
    return count;
}

// Reads n floats as sscanf's "%f" reads them: stopping at the first number that does not scan, which reads as
// 0, as does one that is not finite. Plain decimal numbers, nearly all there are, go straight to strtof (what
// sscanf calls on the same characters); anything else goes to sscanf itself.
static bool isScanSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

static bool isPlainDecimal(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

// strtof's result for a short decimal without its general machinery: a mantissa below 2^24 and a power of
// ten up to 10^10 are both exact floats, so one float multiply or divide rounds once, exactly as strtof does.
// False when the number is longer or further out; strtof reads it then.
static bool readShortDecimal(const char* begin, const char* end, float& value)
{
    static const float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    const char* p = begin;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    uint32_t mantissa = 0;
    int digits = 0, exponent = 0;
    for (bool point = false; p < end; ++p) {
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        if (*p < '0' || *p > '9')
            break;
        ++digits;
        mantissa = mantissa * 10 + (uint32_t)(*p - '0');
        if (mantissa > (1u << 24))
            return false;
        if (point)
            --exponent;
    }
    if (digits == 0)
        return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        if (p == end)
            return false;
        int shift = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p)
            if ((shift = shift * 10 + (*p - '0')) > 100)
                return false;
        exponent += negativeExponent ? -shift : shift;
    }
    if (p != end || exponent < -10 || exponent > 10)
        return false;
    float magnitude = exponent >= 0 ? (float)mantissa * powers[exponent] : (float)mantissa / powers[-exponent];
    value = negative ? -magnitude : magnitude;
    return true;
}

static bool scanPlainFloats(const char* text, float* value, int n)
{
    const char* p = text;
    for (int i = 0; i < n; ++i) {
        while (isScanSpace(*p))
            ++p;
        if (!*p)
            return true;  // sscanf stops here too, leaving the rest 0
        const char* end = p;
        while (isPlainDecimal(*end))
            ++end;
        if (end == p || !(isScanSpace(*end) || *end == 0))
            return false;
        if (!readShortDecimal(p, end, value[i])) {
            char* stop = nullptr;
            value[i] = strtof(p, &stop);
            if (stop != end)
                return false;
        }
        p = end;
    }
    return true;
}

static void scanFloats(const char* text, float* out, int n)
{
    float value[3] = {0.0f, 0.0f, 0.0f};
    if (!scanPlainFloats(text, value, n)) {
        value[0] = value[1] = value[2] = 0.0f;
        if (n == 3)
            sscanf(text, "%f%f%f", &value[0], &value[1], &value[2]);
        else
            sscanf(text, "%f%f", &value[0], &value[1]);
    }
    for (int i = 0; i < n; ++i)
        out[i] = std::isfinite(value[i]) ? value[i] : 0.0f;
}

// One part of a corner token as a 1-based index: empty is 1, anything that is not a number is 0.
static int parsePart(const char* begin, const char* end)
{
    if (begin == end)
        return 1;
    // Up to nine plain digits, nearly every index there is, need no strtol.
    if (end - begin <= 9) {
        int value = 0;
        const char* p = begin;
        for (; p < end && *p >= '0' && *p <= '9'; ++p)
            value = value * 10 + (*p - '0');
        if (p == end)
            return value;
    }
    char buffer[24];
    size_t length = end - begin;
    if (length >= sizeof buffer)
        return 0;
    memcpy(buffer, begin, length);
    buffer[length] = 0;
    char* stop = nullptr;
    long value = strtol(buffer, &stop, 10);
    if (stop == buffer || value < -1000000000L || value > 1000000000L)
        return 0;
    return (int)value;
}

struct Corner {
    int vertex, texCoord, normal;
};

// vertex/texture/normal; the texture part follows the first slash, the normal part the last of two or more.
static Corner parseCorner(const char* token, size_t length)
{
    const char* end = token + length;
    const char* first = (const char*)memchr(token, '/', length);
    const char* last = first;
    for (const char* p = first ? first + 1 : end; p < end; ++p)
        if (*p == '/')
            last = p;
    Corner corner;
    corner.vertex = parsePart(token, first ? first : end) - 1;
    if (!first) {
        corner.texCoord = 0;
        corner.normal = 0;
        return corner;
    }
    const char* textureEnd = (const char*)memchr(first + 1, '/', end - first - 1);
    corner.texCoord = parsePart(first + 1, textureEnd ? textureEnd : end) - 1;
    corner.normal = last != first ? parsePart(last + 1, end) - 1 : 0;
    return corner;
}

static bool inRange(int index, int count)
{
    return index >= 0 && index < count;
}

// Only arrays the model has are checked: a file without normals is drawn without them.
static bool cornerFits(const Model* model, const Corner& c)
{
    return inRange(c.vertex, model->vertexCount) && (model->normalCount == 0 || inRange(c.normal, model->normalCount)) &&
           (model->texCoordCount == 0 || inRange(c.texCoord, model->texCoordCount));
}

static Face makeFace(const Corner& a, const Corner& b, const Corner& c)
{
    Face face;
    const Corner* corners[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
        face.vertex[k] = corners[k]->vertex;
        face.normal[k] = corners[k]->normal;
        face.texCoord[k] = corners[k]->texCoord;
    }
    return face;
}

// Reading state of the second pass: write positions and the fan triangles kept for the end.
struct FaceWriter {
    int vertex, normal, texCoord;
    int firstCount;
    int capacity;
    std::vector<Face> extra;
    std::vector<Corner> corners;  // of the face line being read, kept to spare an allocation a line
};

static void readFace(Model* model, const char* line, FaceWriter& writer)
{
    std::vector<Corner>& corners = writer.corners;
    corners.clear();
    const char* p = line + 2;
    while (*p) {
        p += strspn(p, SEPARATORS);
        if (!*p)
            break;
        size_t length = strcspn(p, SEPARATORS);
        corners.push_back(parseCorner(p, length));
        p += length;
    }
    if (corners.size() < 3)
        return;
    for (const Corner& corner : corners)
        if (!cornerFits(model, corner))
            return;
    if (writer.firstCount + (int)writer.extra.size() + (int)corners.size() - 2 > writer.capacity)
        return;
    model->faces[writer.firstCount++] = makeFace(corners[0], corners[1], corners[2]);
    for (size_t k = 3; k < corners.size(); ++k)
        writer.extra.push_back(makeFace(corners[0], corners[k - 1], corners[k]));
}

static void readLine(Model* model, const char* line, FaceWriter& writer)
{
    switch (lineKind(line)) {
    case LINE_NORMAL:
        if (writer.normal < model->normalCount)
            scanFloats(line + 2, model->normals + 3 * writer.normal++, 3);
        break;
    case LINE_TEXCOORD:
        if (writer.texCoord < model->texCoordCount)
            scanFloats(line + 2, model->texCoords + 2 * writer.texCoord++, 2);
        break;
    case LINE_VERTEX:
        if (writer.vertex < model->vertexCount)
            scanFloats(line + 1, model->vertices + 3 * writer.vertex++, 3);
        break;
    case LINE_FACE:
        readFace(model, line, writer);
        break;
    default:
        break;
    }
}

// First pass: how many entries of each kind, and how many triangles the faces make.
static void countLine(const char* line, Model* model, int& triangles)
{
    switch (lineKind(line)) {
    case LINE_NORMAL: ++model->normalCount; break;
    case LINE_TEXCOORD: ++model->texCoordCount; break;
    case LINE_VERTEX: ++model->vertexCount; break;
    case LINE_FACE: {
        int corners = countCorners(line);
        if (corners >= 3)
            triangles += corners - 2;
        break;
    }
    default: break;
    }
}

// The whole file in one read, for both passes, with a NUL after it.
static std::vector<char> readModelFile(const char* path)
{
    FILE* file = fopen(path, "r");
    if (!file) {
        printf("Cannot open model file: %s\n", path);
        exit(1);
    }
    setvbuf(file, nullptr, _IONBF, 0);
    struct stat info;
    size_t expected = fstat(fileno(file), &info) == 0 && info.st_size > 0 ? (size_t)info.st_size : 0;
    std::vector<char> text(expected);
    text.resize(fread(text.data(), 1, expected, file));
    // Read on past the expected size: a file that grows, or a pipe, still gives every line.
    char more[4096];
    for (size_t read; (read = fread(more, 1, sizeof more, file)) > 0;)
        text.insert(text.end(), more, more + read);
    fclose(file);
    text.push_back(0);
    return text;
}

// Each line as getline gives it, up to and with its newline, as a C string.
template <typename Visit>
static void forEachLine(std::vector<char>& text, Visit visit)
{
    const size_t size = text.size() - 1;
    for (size_t start = 0; start < size;) {
        const char* newline = (const char*)memchr(text.data() + start, '\n', size - start);
        size_t end = newline ? (size_t)(newline - text.data()) + 1 : size;
        char next = text[end];
        text[end] = 0;
        visit(text.data() + start);
        text[end] = next;
        start = end;
    }
}

int loadModel(const char* path)
{
    Model* model = (Model*)calloc(1, sizeof(Model));
    model->id = nextModelId++;
    model->next = modelList;
    modelList = model;

    std::vector<char> text = readModelFile(path);
    int triangles = 0;
    forEachLine(text, [&](const char* line) { countLine(line, model, triangles); });

    // Zeroed, so an entry whose numbers do not scan is 0 and not left over memory.
    model->vertices = (float*)calloc(model->vertexCount * 3 + 1, sizeof(float));
    if (model->normalCount)
        model->normals = (float*)calloc(model->normalCount * 3, sizeof(float));
    if (model->texCoordCount)
        model->texCoords = (float*)calloc(model->texCoordCount * 2, sizeof(float));
    model->faces = (Face*)calloc(triangles + 1, sizeof(Face));

    FaceWriter writer = {0, 0, 0, 0, triangles, {}, {}};
    forEachLine(text, [&](const char* line) { readLine(model, line, writer); });

    // Fan triangles after the first triangle of every face line, in the order met.
    for (size_t i = 0; i < writer.extra.size(); ++i)
        model->faces[writer.firstCount + i] = writer.extra[i];
    model->faceCount = writer.firstCount + (int)writer.extra.size();
    return model->id;
}

Model* findModel(int id)
{
    for (Model* model = modelList; model; model = model->next)
        if (model->id == id)
            return model;
    return nullptr;
}

void freeModel(Model* model)
{
    free(model->faces);
    free(model->vertices);
    free(model->normals);
    free(model->texCoords);
    free(model);
}

void freeAllModels()
{
    while (modelList) {
        Model* model = modelList;
        modelList = model->next;
        freeModel(model);
    }
}

double modelReach(int id)
{
    const Model* model = findModel(id);
    double reach = 0.0;
    for (int i = 0; model && i < model->vertexCount; ++i) {
        const float* v = model->vertices + 3 * i;
        reach = std::max(reach, std::sqrt((double)v[0] * v[0] + (double)v[1] * v[1] + (double)v[2] * v[2]));
    }
    return reach;
}

void emitModel(int id, const DrawCalls& calls)
{
    const Model* model = findModel(id);
    if (!model)
        return;
    calls.begin();
    for (int f = 0; f < model->faceCount; ++f) {
        const Face& face = model->faces[f];
        for (int k = 0; k < 3; ++k) {
            if (model->texCoords) {
                const float* t = model->texCoords + 2 * face.texCoord[k];
                calls.texCoord(t[0], t[1]);
            }
            if (model->normals) {
                const float* n = model->normals + 3 * face.normal[k];
                calls.normal(n[0], n[1], n[2]);
            }
            const float* v = model->vertices + 3 * face.vertex[k];
            calls.vertex(v[0], v[1], v[2]);
        }
    }
    calls.end();
}
