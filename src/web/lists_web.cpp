// Display lists for WebGL: what a list draws is recorded once into a vertex buffer and a short list of state
// changes, and a call replays them.
// Buffer objects are GL 1.5: their prototypes come with the extensions' header.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include "web/web_gl.h"

namespace {

enum StepKind { STEP_COLOUR, STEP_ENABLE, STEP_DISABLE, STEP_TEXTURE, STEP_DRAW };

struct Step {
    StepKind kind;
    GLenum value;      // the capability, or the texture target
    GLuint texture;
    GLfloat colour[4];
    GLint first;       // the draw's first vertex and count in the list's buffer
    GLsizei count;
};

// Texture coordinates then position, as the buffer holds them.
struct Vertex {
    GLfloat s, t, x, y, z;
};

struct List {
    std::vector<Step> steps;
    GLuint buffer = 0;
};

std::vector<List*> lists(1);  // list 0 is never handed out
List* compiling = nullptr;
std::vector<Vertex> compiledVertices;

// The shape being recorded: its mode and vertices so far, with the current texture coordinate.
GLenum shapeMode;
std::vector<Vertex> shapeVertices;
GLfloat currentS, currentT;

List* listNamed(GLuint list)
{
    return list < lists.size() ? lists[list] : nullptr;
}

// Quads become two triangles each, sharing the quad's first vertex; triangles stay as they are.
void addShape()
{
    if (shapeMode == GL_QUADS) {
        for (size_t q = 0; q + 3 < shapeVertices.size(); q += 4) {
            const Vertex* v = &shapeVertices[q];
            const Vertex triangles[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
            compiledVertices.insert(compiledVertices.end(), triangles, triangles + 6);
        }
    } else {
        compiledVertices.insert(compiledVertices.end(), shapeVertices.begin(), shapeVertices.end());
    }
}

void addStep(const Step& step)
{
    compiling->steps.push_back(step);
}

}  // namespace

extern "C" {

GLuint webGenLists(GLsizei range)
{
    GLuint first = (GLuint)lists.size();
    for (GLsizei i = 0; i < range; ++i)
        lists.push_back(new List);
    return first;
}

void webNewList(GLuint list, GLenum)
{
    compiling = listNamed(list);
    if (!compiling)
        return;
    compiling->steps.clear();
    compiledVertices.clear();
}

void webEndList(void)
{
    if (!compiling)
        return;
    if (!compiledVertices.empty()) {
        if (!compiling->buffer)
            glGenBuffers(1, &compiling->buffer);
        glBindBuffer(GL_ARRAY_BUFFER, compiling->buffer);
        glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(compiledVertices.size() * sizeof(Vertex)), compiledVertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    compiling = nullptr;
}

void webBegin(GLenum mode)
{
    if (!compiling) {
        glBegin(mode);
        return;
    }
    shapeMode = mode;
    shapeVertices.clear();
}

void webEnd(void)
{
    if (!compiling) {
        glEnd();
        return;
    }
    GLint first = (GLint)compiledVertices.size();
    addShape();
    Step step = {};
    step.kind = STEP_DRAW;
    step.first = first;
    step.count = (GLsizei)(compiledVertices.size() - first);
    if (step.count > 0)
        addStep(step);
}

void webVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (!compiling) {
        glVertex3f(x, y, z);
        return;
    }
    shapeVertices.push_back(Vertex{currentS, currentT, x, y, z});
}

void webTexCoord2f(GLfloat s, GLfloat t)
{
    if (!compiling) {
        glTexCoord2f(s, t);
        return;
    }
    currentS = s;
    currentT = t;
}

// Nothing the game draws is lit, so a list keeps no normals.
void webNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (!compiling)
        glNormal3f(x, y, z);
}

void webColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    if (!compiling) {
        glColor4f(r, g, b, a);
        return;
    }
    Step step = {};
    step.kind = STEP_COLOUR;
    step.colour[0] = r;
    step.colour[1] = g;
    step.colour[2] = b;
    step.colour[3] = a;
    addStep(step);
}

void webEnable(GLenum cap)
{
    if (!compiling) {
        glEnable(cap);
        return;
    }
    Step step = {};
    step.kind = STEP_ENABLE;
    step.value = cap;
    addStep(step);
}

void webDisable(GLenum cap)
{
    if (!compiling) {
        glDisable(cap);
        return;
    }
    Step step = {};
    step.kind = STEP_DISABLE;
    step.value = cap;
    addStep(step);
}

void webBindTexture(GLenum target, GLuint texture)
{
    if (!compiling) {
        glBindTexture(target, texture);
        return;
    }
    Step step = {};
    step.kind = STEP_TEXTURE;
    step.value = target;
    step.texture = texture;
    addStep(step);
}

void webCallList(GLuint list)
{
    const List* called = listNamed(list);
    if (!called)
        return;
    bool bound = false;
    for (const Step& step : called->steps) {
        switch (step.kind) {
        case STEP_COLOUR:
            glColor4f(step.colour[0], step.colour[1], step.colour[2], step.colour[3]);
            break;
        case STEP_ENABLE:
            glEnable(step.value);
            break;
        case STEP_DISABLE:
            glDisable(step.value);
            break;
        case STEP_TEXTURE:
            glBindTexture(step.value, step.texture);
            break;
        case STEP_DRAW:
            if (!bound) {
                glBindBuffer(GL_ARRAY_BUFFER, called->buffer);
                glEnableClientState(GL_VERTEX_ARRAY);
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), (const void*)0);
                glVertexPointer(3, GL_FLOAT, sizeof(Vertex), (const void*)(2 * sizeof(GLfloat)));
                bound = true;
            }
            glDrawArrays(GL_TRIANGLES, step.first, step.count);
            break;
        }
    }
    if (bound) {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

}  // extern "C"
