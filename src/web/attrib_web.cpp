// glPushAttrib and glPopAttrib, which WebGL lacks: the states a flat overlay changes (switches, viewport, clear
// colour, blending, the texture environment) are kept on a small stack and put back through the fixed function.
#include <GL/gl.h>
#include <GL/glext.h>

#include "web/web_gl.h"

struct KeptState {
    GLboolean enabled[4];
    GLint viewport[4];
    GLfloat clear[4];
    GLint blendSource, blendTarget;
    GLint textureEnvMode;
};

static const GLenum switches[4] = {GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_BLEND, GL_TEXTURE_2D};
// Deeper than any drawing nests them; a push past it keeps nothing and its pop puts nothing back.
static const int DEPTH = 8;
static KeptState stack[DEPTH];
static int depth;

extern "C" void webPushAttrib(GLbitfield)
{
    if (depth < DEPTH) {
        KeptState& kept = stack[depth];
        for (int i = 0; i < 4; ++i)
            kept.enabled[i] = fixedIsEnabled(switches[i]);
        glGetIntegerv(GL_VIEWPORT, kept.viewport);
        webGetFloatv(GL_COLOR_CLEAR_VALUE, kept.clear);
        webGetIntegerv(GL_BLEND_SRC_RGB, &kept.blendSource);
        webGetIntegerv(GL_BLEND_DST_RGB, &kept.blendTarget);
        kept.textureEnvMode = fixedTextureEnvMode();
    }
    ++depth;
}

extern "C" void webPopAttrib(void)
{
    if (depth == 0)
        return;
    --depth;
    if (depth >= DEPTH)
        return;
    const KeptState& kept = stack[depth];
    for (int i = 0; i < 4; ++i) {
        if (kept.enabled[i])
            fixedEnable(switches[i]);
        else
            fixedDisable(switches[i]);
    }
    webViewport(kept.viewport[0], kept.viewport[1], kept.viewport[2], kept.viewport[3]);
    webClearColor(kept.clear[0], kept.clear[1], kept.clear[2], kept.clear[3]);
    webBlendFunc((GLenum)kept.blendSource, (GLenum)kept.blendTarget);
    webTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, kept.textureEnvMode);
}
