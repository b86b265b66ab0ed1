// The part of GL 1.1's fixed function the game uses, over WebGL: matrix stacks, immediate mode, the texture
// switch and its two texture modes, drawn by one shader compiled at start. Each draw call costs the browser's
// GPU process far more than its vertices do, so vertices are moved into eye space here and gathered into one
// batch until the state changes; only state that changed is sent.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "web/web_gl.h"

namespace {

struct Matrix {
    GLfloat m[16];  // column by column, as GL keeps it
};

const Matrix IDENTITY = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

std::vector<Matrix> modelviewStack(1, IDENTITY);
std::vector<Matrix> projectionStack(1, IDENTITY);
std::vector<Matrix>* currentStack = &modelviewStack;
bool projectionSent;  // the model-view matrix is applied here, the projection by the shader

// A vertex of immediate mode, with its own colour, as glColor may change between vertices.
struct ImmediateVertex {
    GLfloat x, y, z, s, t, r, g, b, a;
};

// A vertex as it is drawn: in eye space, its colour in the bytes the colour buffer holds, so a frame's
// triangles cross to the GPU process in two thirds of the bytes.
struct DrawnVertex {
    GLfloat x, y, z, s, t;
    GLubyte colour[4];
};

GLenum immediateMode;
std::vector<ImmediateVertex> immediateVertices;
std::vector<DrawnVertex> batch;  // triangles drawn with the state sent last
int batchMode;
GLuint streamBuffer;
GLfloat currentS, currentT;
GLfloat currentColour[4] = {1, 1, 1, 1};

bool texturing;
GLint textureEnvMode = GL_MODULATE;
GLuint boundTexture;
std::vector<bool> textureAlpha;  // by texture name: made with an alpha channel

// What the shader does with a fragment: the colour alone, the texture's colour with the vertex's alpha or with
// its own, or both multiplied.
enum ShadeMode { SHADE_COLOUR, SHADE_REPLACE_RGB, SHADE_REPLACE_RGBA, SHADE_MODULATE };

GLuint program;
GLint projectionLocation, modeLocation;
const GLuint POSITION = 0, TEXCOORD = 1, COLOUR = 2;

// What WebGL was last told, so that a call repeating it sends nothing.
int sentMode = -1;
bool texcoordArrayOn;
const int CAPABILITIES = 3;
const GLenum capability[CAPABILITIES] = {GL_BLEND, GL_DEPTH_TEST, GL_SCISSOR_TEST};
int capabilityOn[CAPABILITIES] = {-1, -1, -1};

const char* VERTEX_SHADER =
    "uniform mat4 projection;\n"
    "attribute vec3 position;\n"
    "attribute vec2 texcoord;\n"
    "attribute vec4 colour;\n"
    "varying vec2 st;\n"
    "varying vec4 tint;\n"
    "void main() {\n"
    "  st = texcoord;\n"
    "  tint = colour;\n"
    "  gl_Position = projection * vec4(position, 1.0);\n"
    "}\n";

// High precision: the ground repeats its texture 150 times, beyond what medium precision keeps apart. (The
// desktop's GLSL, which runs the stand-ins' check, has no precision qualifiers.)
const char* FRAGMENT_SHADER =
    "#ifdef GL_ES\n"
    "precision highp float;\n"
    "#endif\n"
    "uniform sampler2D picture;\n"
    "uniform int mode;\n"
    "varying vec2 st;\n"
    "varying vec4 tint;\n"
    "void main() {\n"
    "  if (mode == 0) { gl_FragColor = tint; return; }\n"
    "  vec4 texel = texture2D(picture, st);\n"
    "  if (mode == 1) gl_FragColor = vec4(texel.rgb, tint.a);\n"
    "  else if (mode == 2) gl_FragColor = texel;\n"
    "  else gl_FragColor = tint * texel;\n"
    "}\n";

GLuint compileShader(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[1024] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        fprintf(stderr, "The page's shader did not compile: %s\n", log);
    }
    return shader;
}

void makeProgram()
{
    program = glCreateProgram();
    glAttachShader(program, compileShader(GL_VERTEX_SHADER, VERTEX_SHADER));
    glAttachShader(program, compileShader(GL_FRAGMENT_SHADER, FRAGMENT_SHADER));
    glBindAttribLocation(program, POSITION, "position");
    glBindAttribLocation(program, TEXCOORD, "texcoord");
    glBindAttribLocation(program, COLOUR, "colour");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = "";
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        fprintf(stderr, "The page's shader did not link: %s\n", log);
    }
    glUseProgram(program);
    projectionLocation = glGetUniformLocation(program, "projection");
    modeLocation = glGetUniformLocation(program, "mode");
    glUniform1i(glGetUniformLocation(program, "picture"), 0);
    glGenBuffers(1, &streamBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
    const GLsizei stride = sizeof(DrawnVertex);
    glVertexAttribPointer(POSITION, 3, GL_FLOAT, GL_FALSE, stride, (const void*)0);
    glVertexAttribPointer(TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride, (const void*)(3 * sizeof(GLfloat)));
    glVertexAttribPointer(COLOUR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (const void*)(5 * sizeof(GLfloat)));
    glEnableVertexAttribArray(POSITION);
    glEnableVertexAttribArray(COLOUR);
}

Matrix& top()
{
    return currentStack->back();
}

void changed()
{
    if (currentStack == &projectionStack)
        projectionSent = false;
}

// The top of the current stack times m, as every GL matrix call multiplies on the right.
void multiply(const Matrix& m)
{
    const Matrix a = top();
    Matrix& r = top();
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            GLfloat sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * m.m[column * 4 + k];
            r.m[column * 4 + row] = sum;
        }
    changed();
}

// The shading the current state asks for.
int currentMode()
{
    if (!texturing || !boundTexture)
        return SHADE_COLOUR;
    bool alpha = boundTexture < textureAlpha.size() && textureAlpha[boundTexture];
    return textureEnvMode == GL_REPLACE ? (alpha ? SHADE_REPLACE_RGBA : SHADE_REPLACE_RGB) : SHADE_MODULATE;
}

// Draws the batch, with the state it was gathered under (nothing has changed since, or it would have been
// drawn then).
void flush()
{
    if (batch.empty())
        return;
    if (!program)
        makeProgram();
    if (batchMode != sentMode) {
        glUniform1i(modeLocation, batchMode);
        sentMode = batchMode;
    }
    bool textured = batchMode != SHADE_COLOUR;
    if (textured != texcoordArrayOn) {
        if (textured)
            glEnableVertexAttribArray(TEXCOORD);
        else
            glDisableVertexAttribArray(TEXCOORD);
        texcoordArrayOn = textured;
    }
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(batch.size() * sizeof(DrawnVertex)), batch.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)batch.size());
    batch.clear();
}

// Readies the batch for triangles drawn with the current state: a change of shading or projection draws what
// was gathered under the old one first.
void prepareDraw()
{
    int mode = currentMode();
    if (!batch.empty() && mode != batchMode)
        flush();
    batchMode = mode;
    if (!projectionSent) {
        flush();
        if (!program)
            makeProgram();
        glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, projectionStack.back().m);
        projectionSent = true;
    }
}

// A colour's component as the fixed function stores it in a byte: clamped, nearest.
GLubyte colourByte(GLfloat c)
{
    return (GLubyte)(c <= 0.0f ? 0 : c >= 1.0f ? 255 : (int)(c * 255.0f + 0.5f));
}

void setColourBytes(const GLfloat* colour, GLubyte* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = colourByte(colour[i]);
}

// A vertex moved into eye space by the model-view matrix, as the fixed function moves it.
void addVertex(const Matrix& m, GLfloat x, GLfloat y, GLfloat z, GLfloat s, GLfloat t, const GLubyte* colour)
{
    batch.push_back(DrawnVertex{m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12],
                                m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13],
                                m.m[2] * x + m.m[6] * y + m.m[10] * z + m.m[14],
                                s,
                                t,
                                {colour[0], colour[1], colour[2], colour[3]}});
}

int capabilityIndex(GLenum cap)
{
    for (int i = 0; i < CAPABILITIES; ++i)
        if (capability[i] == cap)
            return i;
    return -1;
}

void setCapability(GLenum cap, bool on)
{
    if (cap == GL_TEXTURE_2D) {
        texturing = on;
        return;
    }
    // Nothing the game draws is lit or fogged: WebGL has neither switch.
    if (cap == GL_LIGHTING || cap == GL_FOG)
        return;
    int i = capabilityIndex(cap);
    if (i >= 0 && capabilityOn[i] == (int)on)
        return;
    flush();
    if (i >= 0)
        capabilityOn[i] = on;
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

}  // namespace

extern "C" {

void webMatrixMode(GLenum mode)
{
    currentStack = mode == GL_PROJECTION ? &projectionStack : &modelviewStack;
}

void webLoadIdentity(void)
{
    top() = IDENTITY;
    changed();
}

void webPushMatrix(void)
{
    currentStack->push_back(currentStack->back());
}

void webPopMatrix(void)
{
    if (currentStack->size() > 1) {
        currentStack->pop_back();
        changed();
    }
}

void webTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    Matrix t = IDENTITY;
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    multiply(t);
}

void webScalef(GLfloat x, GLfloat y, GLfloat z)
{
    Matrix s = IDENTITY;
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    multiply(s);
}

// The rotation by angle degrees about the axis (x, y, z), as glRotate defines it.
void webRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    double length = std::sqrt((double)x * x + (double)y * y + (double)z * z);
    if (length == 0.0)
        return;
    double ux = x / length, uy = y / length, uz = z / length;
    double radians = angle * M_PI / 180.0, c = std::cos(radians), s = std::sin(radians), k = 1.0 - c;
    Matrix r = IDENTITY;
    r.m[0] = (GLfloat)(ux * ux * k + c);
    r.m[1] = (GLfloat)(uy * ux * k + uz * s);
    r.m[2] = (GLfloat)(ux * uz * k - uy * s);
    r.m[4] = (GLfloat)(ux * uy * k - uz * s);
    r.m[5] = (GLfloat)(uy * uy * k + c);
    r.m[6] = (GLfloat)(uy * uz * k + ux * s);
    r.m[8] = (GLfloat)(ux * uz * k + uy * s);
    r.m[9] = (GLfloat)(uy * uz * k - ux * s);
    r.m[10] = (GLfloat)(uz * uz * k + c);
    multiply(r);
}

void webPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    double f = 1.0 / std::tan(fovy * M_PI / 360.0);
    Matrix p = {};
    p.m[0] = (GLfloat)(f / aspect);
    p.m[5] = (GLfloat)f;
    p.m[10] = (GLfloat)((zFar + zNear) / (zNear - zFar));
    p.m[11] = -1.0f;
    p.m[14] = (GLfloat)(2.0 * zFar * zNear / (zNear - zFar));
    multiply(p);
}

void webOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar)
{
    Matrix o = IDENTITY;
    o.m[0] = (GLfloat)(2.0 / (right - left));
    o.m[5] = (GLfloat)(2.0 / (top - bottom));
    o.m[10] = (GLfloat)(-2.0 / (zFar - zNear));
    o.m[12] = (GLfloat)(-(right + left) / (right - left));
    o.m[13] = (GLfloat)(-(top + bottom) / (top - bottom));
    o.m[14] = (GLfloat)(-(zFar + zNear) / (zFar - zNear));
    multiply(o);
}

void webTexEnvi(GLenum, GLenum name, GLint value)
{
    if (name == GL_TEXTURE_ENV_MODE)
        textureEnvMode = value;
}

void fixedEnable(GLenum cap)
{
    setCapability(cap, true);
}

void fixedDisable(GLenum cap)
{
    setCapability(cap, false);
}

void fixedBindTexture(GLenum target, GLuint texture)
{
    if (texture == boundTexture)
        return;
    flush();
    glBindTexture(target, texture);
    boundTexture = texture;
}

GLuint fixedBoundTexture(void)
{
    return boundTexture;
}

GLboolean fixedIsEnabled(GLenum cap)
{
    if (cap == GL_TEXTURE_2D)
        return texturing;
    int i = capabilityIndex(cap);
    if (i < 0)
        return GL_FALSE;
    return capabilityOn[i] < 0 ? glIsEnabled(cap) : (GLboolean)capabilityOn[i];
}

GLint fixedTextureEnvMode(void)
{
    return textureEnvMode;
}

void fixedNoteTexture(GLuint texture, bool alpha)
{
    if (texture >= textureAlpha.size())
        textureAlpha.resize(texture + 1);
    textureAlpha[texture] = alpha;
}

void fixedColour(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    currentColour[0] = r;
    currentColour[1] = g;
    currentColour[2] = b;
    currentColour[3] = a;
}

void fixedBegin(GLenum mode)
{
    immediateMode = mode;
    immediateVertices.clear();
}

void fixedTexCoord(GLfloat s, GLfloat t)
{
    currentS = s;
    currentT = t;
}

void fixedVertex(GLfloat x, GLfloat y, GLfloat z)
{
    immediateVertices.push_back(ImmediateVertex{x, y, z, currentS, currentT, currentColour[0], currentColour[1],
                                                currentColour[2], currentColour[3]});
}

// Quads become two triangles each, sharing the quad's first vertex, as they do in the lists.
void fixedEnd(void)
{
    static const int QUAD_CORNERS[6] = {0, 1, 2, 0, 2, 3};
    if (immediateMode != GL_QUADS && immediateMode != GL_TRIANGLES)
        return;
    prepareDraw();
    const Matrix& m = modelviewStack.back();
    const size_t n = immediateVertices.size();
    const size_t shape = immediateMode == GL_QUADS ? 4 : 3;
    for (size_t first = 0; first + shape <= n; first += shape) {
        for (int k = 0; k < (shape == 4 ? 6 : 3); ++k) {
            const ImmediateVertex& v = immediateVertices[first + (shape == 4 ? QUAD_CORNERS[k] : k)];
            GLubyte colour[4];
            setColourBytes(&v.r, colour);
            addVertex(m, v.x, v.y, v.z, v.s, v.t, colour);
        }
    }
}

void fixedDrawList(const WebListVertex* vertices, GLsizei count)
{
    prepareDraw();
    const Matrix& m = modelviewStack.back();
    GLubyte colour[4];
    setColourBytes(currentColour, colour);
    for (GLsizei i = 0; i < count; ++i) {
        const WebListVertex& v = vertices[i];
        addVertex(m, v.x, v.y, v.z, v.s, v.t, colour);
    }
}

void fixedFlush(void)
{
    flush();
}

// WebGL's own calls that change what the gathered triangles would look like: the batch is drawn first.
void webClear(GLbitfield mask)
{
    flush();
    glClear(mask);
}

void webScissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    flush();
    glScissor(x, y, width, height);
}

void webViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    flush();
    glViewport(x, y, width, height);
}

// WebGL answers a question about its state only once the GPU process has done all that came before: on a busy
// machine one such wait a frame cost the page seconds. What the game asks back is kept here instead.
static GLfloat clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
static GLint blendSource = GL_ONE, blendTarget = GL_ZERO;

void webBlendFunc(GLenum source, GLenum destination)
{
    flush();
    glBlendFunc(source, destination);
    blendSource = (GLint)source;
    blendTarget = (GLint)destination;
}

// The clear colour changes only what a clear draws, and a clear draws the batch first: nothing to flush.
void webClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    glClearColor(red, green, blue, alpha);
    clearColour[0] = red;
    clearColour[1] = green;
    clearColour[2] = blue;
    clearColour[3] = alpha;
}

void webGetFloatv(GLenum name, GLfloat* values)
{
    if (name == GL_COLOR_CLEAR_VALUE) {
        for (int i = 0; i < 4; ++i)
            values[i] = clearColour[i];
    } else {
        glGetFloatv(name, values);
    }
}

void webGetIntegerv(GLenum name, GLint* values)
{
    if (name == GL_BLEND_SRC_RGB || name == GL_BLEND_SRC_ALPHA)
        values[0] = blendSource;
    else if (name == GL_BLEND_DST_RGB || name == GL_BLEND_DST_ALPHA)
        values[0] = blendTarget;
    else
        glGetIntegerv(name, values);
}

void webDepthMask(GLboolean flag)
{
    flush();
    glDepthMask(flag);
}

void webDepthFunc(GLenum func)
{
    flush();
    glDepthFunc(func);
}

void webTexParameteri(GLenum target, GLenum name, GLint value)
{
    flush();
    glTexParameteri(target, name, value);
}

void webTexParameterf(GLenum target, GLenum name, GLfloat value)
{
    flush();
    glTexParameterf(target, name, value);
}

void webSwapBuffers(void)
{
    flush();
    glutSwapBuffers();
}

void webFinish(void)
{
    flush();
    glFinish();
}

// The shader is compiled and linked before the first frame, not in the middle of one.
void fixedStart(void)
{
    if (!program)
        makeProgram();
}

}  // extern "C"
