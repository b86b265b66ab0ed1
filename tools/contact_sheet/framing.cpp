// Display-list bounds through GL feedback: draw shrunk under identity matrices, read back the corners.
#include "framing.h"

#include <GL/gl.h>

#include <vector>

// Shrinks the object so nothing up to this far from the origin is clipped away.
static const float REACH = 4096.0f;

Bounds listBounds(int list)
{
    static std::vector<GLfloat> buffer(1 << 22);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, 2, 2);  // window x, y = clip x, y + 1
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glScalef(1.0f / REACH, 1.0f / REACH, 1.0f / REACH);
    glFeedbackBuffer((GLsizei)buffer.size(), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(list);
    GLint count = glRenderMode(GL_RENDER);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

    Bounds bounds = {{0, 0, 0}, {0, 0, 0}, true};
    auto addPoint = [&](const GLfloat* p) {
        // Window depth runs 0..1 for z -1..1; the identity projection keeps z as it is.
        float at[3] = {(p[0] - 1.0f) * REACH, (p[1] - 1.0f) * REACH, (p[2] * 2.0f - 1.0f) * REACH};
        for (int a = 0; a < 3; ++a) {
            if (bounds.empty || at[a] < bounds.min[a])
                bounds.min[a] = at[a];
            if (bounds.empty || at[a] > bounds.max[a])
                bounds.max[a] = at[a];
        }
    };
    for (GLint i = 0; i < count;) {
        GLfloat token = buffer[i++];
        if (token == GL_POLYGON_TOKEN) {
            int corners = (int)buffer[i++];
            for (int k = 0; k < corners; ++k, i += 3) {
                addPoint(&buffer[i]);
                bounds.empty = false;
            }
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                   token == GL_COPY_PIXEL_TOKEN) {
            i += 3;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 6;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        } else {
            break;
        }
    }
    return bounds;
}
