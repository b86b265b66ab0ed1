// Drawing a loaded model with OpenGL immediate-mode triangles.
#include "assets/model.h"

#include <GL/gl.h>

static void beginTriangles()
{
    glBegin(GL_TRIANGLES);
}

static void endTriangles()
{
    glEnd();
}

static void texCoord(float s, float t)
{
    glTexCoord2f(s, t);
}

static void normal(float x, float y, float z)
{
    glNormal3f(x, y, z);
}

static void vertex(float x, float y, float z)
{
    glVertex3f(x, y, z);
}

void drawModel(int id)
{
    static const DrawCalls glCalls = {beginTriangles, endTriangles, texCoord, normal, vertex};
    emitModel(id, glCalls);
}
