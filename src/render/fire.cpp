// Fire the player sees: fading flames along every path a flame took, a burst at each bomb, burning blocks.
// Drawing only: it reads the fire marks, the blocks and the clock, and never the game's random generator.
#include <GL/gl.h>

#include <cmath>

#include "clock/clock.h"
#include "lists/lists.h"
#include "render/render.h"
#include "world/fire_trail.h"
#include "world/world.h"

// A fixed phase 0..1 per ring slot, so that neighbouring marks differ in turn and flicker.
static double slotPhase(unsigned slot)
{
    unsigned h = slot * 2654435761u;
    return (double)(h >> 8) / 16777216.0;
}

// Tongues of fire rise and fall a few times a second, each at its own phase.
static double flicker(double phase)
{
    return 0.85 + 0.15 * std::sin(frameTime * 23.0 + phase * 6.283185307179586);
}

static void drawFlameModel(double x, double z, double width, double height, double turn, double alpha)
{
    glPushMatrix();
    glTranslatef((float)x, 0.0f, (float)z);
    glRotatef((float)turn, 0.0f, 1.0f, 0.0f);
    glScalef((float)width, (float)height, (float)width);
    glColor4f(1.0f, 1.0f, 1.0f, (float)alpha);
    glCallList(flameList);
    glPopMatrix();
}

// Where a flame passed: full height at once, then sinking and fading over half a second.
static void drawTrailMark(const FireMark& mark, double fade, double phase)
{
    double width = 1.0 - 0.3 * fade;
    double height = (1.0 - 0.75 * fade) * flicker(phase);
    drawFlameModel(mark.x, mark.z, width, height, phase * 90.0, 1.0 - fade * fade);
}

// The bomb's own cell: a fireball two cells wide at once, swelling a little further, then dying down.
static void drawBurst(const FireMark& mark, double fade, double phase)
{
    double grown = 1.0 - (1.0 - fade) * (1.0 - fade) * (1.0 - fade);
    double width = 2.0 + 0.8 * grown;
    double height = (1.8 - 1.4 * fade) * flicker(phase);
    double alpha = 1.0 - std::pow(fade, 1.5);
    for (int k = 0; k < 3; ++k)
        drawFlameModel(mark.x, mark.z, width * (1.0 - 0.2 * k), height * (1.0 + 0.2 * k), 30.0 * k, alpha);
}

// A hit block burns while it sinks: flames round it that die down with its life.
static void drawBurningBlock(const Block& block)
{
    double life = block.life < 0.0 ? 0.0 : block.life;
    double phase = slotPhase((unsigned)(block.x * 64.0 + block.z * 4096.0));
    double height = (0.5 + 0.8 * life) * flicker(phase);
    drawFlameModel(block.x, block.z, 1.05, height, phase * 90.0, 0.6 + 0.4 * life);
    drawFlameModel(block.x, block.z, 0.8, height * 1.25, phase * 90.0 + 45.0, 0.5 + 0.5 * life);
}

// Textures replace the fragment's colour while it is white (a product by white changes nothing and costs the
// rasteriser a multiply per pixel); any other colour must be multiplied in, so it switches that on first.
static void multiplyColour()
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void whiteColour()
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

void charBlock(double life)
{
    // From its own colours to a glowing char as its life runs out.
    double c = life < 0.0 ? 0.0 : (life > 1.0 ? 1.0 : life);
    multiplyColour();
    glColor4f((float)(0.35 + 0.65 * c), (float)(0.2 + 0.8 * c * c), (float)(0.15 + 0.85 * c * c), 1.0f);
}

static bool anyBurningBlock()
{
    for (const Block* block : blocks)
        if (block->life != 1.0)
            return true;
    return false;
}

void drawFireEffects()
{
    bool marks = anyFireMark(frameTime);
    if (!marks && !anyBurningBlock())
        return;
    // See-through fire must not hide what lies behind it, whatever the order it is drawn in.
    glDepthMask(GL_FALSE);
    multiplyColour();
    for (const Block* block : blocks)
        if (block->life != 1.0)
            drawBurningBlock(*block);
    for (int slot = 0; marks && slot < FIRE_MARK_COUNT; ++slot) {
        const FireMark& mark = fireMarks[slot];
        double fade = markFade(mark, frameTime);
        if (fade < 0.0 || fade >= 1.0)
            continue;
        if (mark.kind == MARK_BURST)
            drawBurst(mark, fade, slotPhase((unsigned)slot));
        else
            drawTrailMark(mark, fade, slotPhase((unsigned)slot));
    }
    glDepthMask(GL_TRUE);
    whiteColour();
}
