// Records the GL and GLUT calls the asset code makes; texture and list names count up from 1.
#include "gl_calls.h"

#include <GL/gl.h>
#include <GL/glut.h>

// Every recorded call appends to this list; clearGlRecords empties it together with the name
// counters.
std::vector<GlRecord> glRecords;
std::vector<unsigned char> lastTexels;
// The next names to hand out. They start at 1 and only count up until cleared.
static GLuint nextTexture = 1;
static GLuint nextList = 1;

// Resets the names as well as the records, so after a clear the first texture and the first list
// are each name 1 again.
void clearGlRecords()
{
    glRecords.clear();
    lastTexels.clear();
    nextTexture = 1;
    nextList = 1;
}

std::vector<std::string> glOps()
{
    std::vector<std::string> ops;
    for (const GlRecord& record : glRecords)
        ops.push_back(record.op);
    return ops;
}

static void record(const char* op, std::vector<double> args = {})
{
    glRecords.push_back({op, args});
}

// Hands out n consecutive names. The record keeps the count and the first name, so two
// single-texture calls record names 1 and then 2.
void glGenTextures(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        names[i] = nextTexture++;
    record("genTextures", {(double)n, (double)names[0]});
}
void glPixelStorei(GLenum name, GLint value) { record("pixelStore", {(double)name, (double)value}); }
void glBindTexture(GLenum target, GLuint name) { record("bindTexture", {(double)target, (double)name}); }
void glTexParameteri(GLenum target, GLenum name, GLint value) { record("texParameteri", {(double)target, (double)name, (double)value}); }
void glTexParameterf(GLenum target, GLenum name, GLfloat value) { record("texParameterf", {(double)target, (double)name, value}); }
void glTexImage2D(GLenum, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format,
                  GLenum type, const void* pixels)
{
    // GL_RGBA uploads count 4 bytes per texel; every other format is counted as 3.
    size_t texel = format == GL_RGBA ? 4 : 3;
    size_t bytes = (size_t)width * height * texel;
    const unsigned char* p = (const unsigned char*)pixels;
    // Copies width * height * texel bytes, so a 2 x 2 RGBA upload keeps 16. A null pixel pointer
    // leaves lastTexels empty.
    lastTexels.assign(p, p ? p + bytes : p);
    std::vector<double> args = {(double)width, (double)height, (double)internalFormat, (double)format,
                                (double)level, (double)border, (double)type};
    // Then the first texel's bytes, so a test can tell which file an upload came from.
    for (size_t i = 0; i < bytes && i < texel; ++i)
        args.push_back(p[i]);
    glRecords.push_back({"texImage", args});
}
GLuint glGenLists(GLsizei range)
{
    // A range of 3 returns the current next name and moves it on by 3, so the following call
    // starts after the whole block.
    GLuint first = nextList;
    nextList += range;
    record("genLists", {(double)range, (double)first});
    return first;
}
void glNewList(GLuint list, GLenum mode) { record("newList", {(double)list, (double)mode}); }
void glEndList() { record("endList"); }
// Float arguments widen to double without loss, so tests can compare recorded values exactly.
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { record("color", {r, g, b, a}); }
void glBegin(GLenum mode) { record("begin", {(double)mode}); }
void glEnd() { record("end"); }
void glTexCoord2f(GLfloat s, GLfloat t) { record("texCoord", {s, t}); }
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) { record("normal", {x, y, z}); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { record("vertex", {x, y, z}); }
void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { record("clearColor", {r, g, b, a}); }
void glClear(GLbitfield mask) { record("clear", {(double)mask}); }
void glEnable(GLenum cap) { record("enable", {(double)cap}); }
void glDisable(GLenum cap) { record("disable", {(double)cap}); }
void glBlendFunc(GLenum source, GLenum destination) { record("blendFunc", {(double)source, (double)destination}); }
void glTexEnvi(GLenum target, GLenum name, GLint value) { record("texEnvi", {(double)target, (double)name, (double)value}); }
void glutIgnoreKeyRepeat(int ignore) { record("ignoreKeyRepeat", {(double)ignore}); }
