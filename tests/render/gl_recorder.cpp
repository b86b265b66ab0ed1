// Recording GL: the drawing code links against these instead of the graphics library.
#include "render/gl_recorder.h"

#include <GL/glut.h>

#include <cmath>
#include <cstring>

std::vector<GlCall> glCalls;

namespace {

struct Matrix {
    float m[16];
};

Matrix identity()
{
    Matrix r;
    memset(r.m, 0, sizeof r.m);
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

// a * b, column-major, as GL multiplies a new transform onto the current matrix.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    return r;
}

std::vector<Matrix> modelViewStack{identity()};
std::vector<Matrix> projectionStack{identity()};
GLenum matrixMode = GL_MODELVIEW;

std::vector<Matrix>& stack()
{
    return matrixMode == GL_PROJECTION ? projectionStack : modelViewStack;
}

void record(const char* op, double a = 0, double b = 0, double c = 0, double d = 0, int list = 0)
{
    GlCall call;
    call.op = op;
    call.args[0] = a;
    call.args[1] = b;
    call.args[2] = c;
    call.args[3] = d;
    call.list = list;
    memcpy(call.modelView, modelViewStack.back().m, sizeof call.modelView);
    glCalls.push_back(call);
}

void multiplyCurrent(const Matrix& t)
{
    stack().back() = multiply(stack().back(), t);
}

}  // namespace

void clearGlCalls()
{
    glCalls.clear();
    modelViewStack.assign(1, identity());
    projectionStack.assign(1, identity());
    matrixMode = GL_MODELVIEW;
}

std::vector<int> listsCalled()
{
    std::vector<int> lists;
    for (const GlCall& call : glCalls)
        if (call.op == "call")
            lists.push_back(call.list);
    return lists;
}

std::vector<GlCall> callsOf(int list)
{
    std::vector<GlCall> found;
    for (const GlCall& call : glCalls)
        if (call.op == "call" && call.list == list)
            found.push_back(call);
    return found;
}

int findOp(const std::string& op, int from)
{
    for (int i = from; i < (int)glCalls.size(); ++i)
        if (glCalls[i].op == op)
            return i;
    return -1;
}

Vec3 toEye(const float* m, Vec3 p)
{
    return Vec3{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 origin(const GlCall& call)
{
    return toEye(call.modelView, Vec3{0, 0, 0});
}

void glClear(GLbitfield mask)
{
    record("clear", mask);
}

// The clear colour as GL keeps it, for the drawing that reads it back.
static GLfloat clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    record("clearColour", red, green, blue, alpha);
    clearColour[0] = red;
    clearColour[1] = green;
    clearColour[2] = blue;
    clearColour[3] = alpha;
}

void glGetFloatv(GLenum name, GLfloat* values)
{
    record("getFloat", name);
    if (name == GL_COLOR_CLEAR_VALUE)
        memcpy(values, clearColour, sizeof clearColour);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    record("viewport", x, y, width, height);
}

void glMatrixMode(GLenum mode)
{
    matrixMode = mode;
    record("mode", mode);
}

void glLoadIdentity()
{
    stack().back() = identity();
    record("identity", matrixMode);
}

void glPushMatrix()
{
    stack().push_back(stack().back());
    record("push");
}

void glPopMatrix()
{
    // A pop on a one-deep stack is a GL error that leaves the matrix alone.
    if (stack().size() > 1)
        stack().pop_back();
    record("pop", (double)stack().size());
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    Matrix t = identity();
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    multiplyCurrent(t);
    record("translate", x, y, z);
}

void glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    Matrix s = identity();
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    multiplyCurrent(s);
    record("scale", x, y, z);
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    float length = std::sqrt(x * x + y * y + z * z);
    Matrix r = identity();
    if (length > 0.0f) {
        x /= length;
        y /= length;
        z /= length;
        float radians = angle * (float)M_PI / 180.0f;
        float c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
        r.m[0] = t * x * x + c;
        r.m[1] = t * x * y + s * z;
        r.m[2] = t * x * z - s * y;
        r.m[4] = t * x * y - s * z;
        r.m[5] = t * y * y + c;
        r.m[6] = t * y * z + s * x;
        r.m[8] = t * x * z + s * y;
        r.m[9] = t * y * z - s * x;
        r.m[10] = t * z * z + c;
    }
    multiplyCurrent(r);
    record("rotate", angle, x, y, z);
}

void glBegin(GLenum mode)
{
    record("begin", mode);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    record("vertex", x, y, z);
}

void glEnd()
{
    record("end");
}

void glCallList(GLuint list)
{
    record("call", 0, 0, 0, 0, (int)list);
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    record("colour", red, green, blue, alpha);
}

void glTexEnvi(GLenum target, GLenum name, GLint value)
{
    if (target == GL_TEXTURE_ENV && name == GL_TEXTURE_ENV_MODE)
        record("texEnvMode", value);
}

void glDepthMask(GLboolean flag)
{
    record("depthMask", flag);
}

void glDepthFunc(GLenum func)
{
    record("depthFunc", func);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    record("perspective", fovy, aspect, zNear, zFar);
}

void glutSwapBuffers()
{
    record("swap");
}

void glEnable(GLenum cap)
{
    record("enable", cap);
}

void glDisable(GLenum cap)
{
    record("disable", cap);
}

void glScissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    record("scissor", x, y, width, height);
}
