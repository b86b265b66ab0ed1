// Display lists for WebGL: what a list draws is recorded once into its triangles and a short list of state
// changes, and a call replays them. Outside a list the calls go to the fixed function of gl_web.cpp.
#include <GL/gl.h>

#include <vector>

#include "web/web_gl.h"

namespace {

enum StepKind { STEP_COLOUR, STEP_ENABLE, STEP_DISABLE, STEP_TEXTURE, STEP_DRAW };

struct Step {
    StepKind kind;
    GLenum value;      // the capability, or the texture target
    GLuint texture;
    GLfloat colour[4];
    GLint first;       // the draw's first vertex and count in the list's triangles
    GLsizei count;
};

typedef WebListVertex Vertex;

struct List {
    std::vector<Step> steps;
    std::vector<Vertex> vertices;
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
    compiling->vertices = compiledVertices;
    compiling = nullptr;
}

void webBegin(GLenum mode)
{
    if (!compiling) {
        fixedBegin(mode);
        return;
    }
    shapeMode = mode;
    shapeVertices.clear();
}

void webEnd(void)
{
    if (!compiling) {
        fixedEnd();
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
        fixedVertex(x, y, z);
        return;
    }
    shapeVertices.push_back(Vertex{x, y, z, currentS, currentT});
}

void webTexCoord2f(GLfloat s, GLfloat t)
{
    if (!compiling) {
        fixedTexCoord(s, t);
        return;
    }
    currentS = s;
    currentT = t;
}

// Nothing the game draws is lit, so normals are dropped.
void webNormal3f(GLfloat, GLfloat, GLfloat) {}

void webColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    if (!compiling) {
        fixedColour(r, g, b, a);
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
        fixedEnable(cap);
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
        fixedDisable(cap);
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
        fixedBindTexture(target, texture);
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
    for (const Step& step : called->steps) {
        switch (step.kind) {
        case STEP_COLOUR:
            fixedColour(step.colour[0], step.colour[1], step.colour[2], step.colour[3]);
            break;
        case STEP_ENABLE:
            fixedEnable(step.value);
            break;
        case STEP_DISABLE:
            fixedDisable(step.value);
            break;
        case STEP_TEXTURE:
            fixedBindTexture(step.value, step.texture);
            break;
        case STEP_DRAW:
            fixedDrawList(called->vertices.data() + step.first, step.count);
            break;
        }
    }
}

}  // extern "C"
