// glPushAttrib and glPopAttrib, which WebGL and emscripten's GL emulation lack: the states a flat overlay changes
// (switches, viewport, clear colour, blending) are kept on a small stack and put back.
#include <GL/gl.h>
#include <GL/glext.h>

#include "web/web_gl.h"

struct KeptState {
    GLboolean enabled[8];
    GLint viewport[4];
    GLfloat clear[4];
    GLint blendSource, blendTarget;
};

static const GLenum switches[8] = {GL_DEPTH_TEST, GL_LIGHTING, GL_SCISSOR_TEST, GL_FOG,
                                   GL_BLEND,      GL_TEXTURE_2D, GL_CULL_FACE,  GL_ALPHA_TEST};
// Deeper than any drawing nests them; a push past it keeps nothing and its pop puts nothing back.
static KeptState stack[8];
static int depth;

extern "C" void webPushAttrib(GLbitfield)
{
    if (depth < 8) {
        KeptState& kept = stack[depth];
        for (int i = 0; i < 8; ++i)
            kept.enabled[i] = glIsEnabled(switches[i]);
        glGetIntegerv(GL_VIEWPORT, kept.viewport);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, kept.clear);
        glGetIntegerv(GL_BLEND_SRC_RGB, &kept.blendSource);
        glGetIntegerv(GL_BLEND_DST_RGB, &kept.blendTarget);
    }
    ++depth;
}

extern "C" void webPopAttrib(void)
{
    if (depth == 0)
        return;
    --depth;
    if (depth >= 8)
        return;
    const KeptState& kept = stack[depth];
    for (int i = 0; i < 8; ++i) {
        if (kept.enabled[i])
            glEnable(switches[i]);
        else
            glDisable(switches[i]);
    }
    glViewport(kept.viewport[0], kept.viewport[1], kept.viewport[2], kept.viewport[3]);
    glClearColor(kept.clear[0], kept.clear[1], kept.clear[2], kept.clear[3]);
    glBlendFunc((GLenum)kept.blendSource, (GLenum)kept.blendTarget);
}
