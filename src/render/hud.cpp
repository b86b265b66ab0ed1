// Heads-up display: the panel, both players' numbers, the map number, the power icons and the overlay.
#include <GL/gl.h>

#include "lists/lists.h"
#include "render/panel_mask.h"
#include "render/render.h"
#include "render/window.h"
#include "world/world.h"

void drawNumber(double x, double y, int value)
{
    NumberGlyphs glyphs = numberGlyphs(value);
    glPushMatrix();
    if (glyphs.symbol) {
        // A symbol stands alone, centred on the two digit places.
        glTranslatef((float)(x + 0.01), (float)y, 0.0f);
        glCallList(digitLists + glyphs.first);
    } else {
        glTranslatef((float)x, (float)y, 0.0f);
        glCallList(digitLists + glyphs.first);
        glTranslatef(0.02f, 0.0f, 0.000001f);
        glCallList(digitLists + glyphs.second);
    }
    glPopMatrix();
}

static void drawColumn(double x, const Actor& actor)
{
    drawNumber(x, -0.293, actor.lives);
    drawNumber(x, -0.324, bombsShown(actor));
    drawNumber(x, -0.355, fireShown(actor));
}

static void drawAbsentColumn(double x)
{
    drawNumber(x, -0.293, -2);
    drawNumber(x, -0.324, -2);
    drawNumber(x, -0.355, -2);
}

// One player's icons; every power keeps its own slot whether or not the ones before it are held.
static void drawPowerIcons(unsigned flags)
{
    if (flags & POWER_DETONATOR)
        glCallList(powerIconLists + 0);
    glTranslatef(0.0302f, 0.0f, 0.0f);
    if (flags & POWER_SPEED_UP)
        glCallList(powerIconLists + 1);
    if (flags & POWER_SPEED_DOWN)
        glCallList(powerIconLists + 2);
    glTranslatef(0.0318f, 0.0f, 0.0f);
    if (flags & POWER_SUPER_BOMBS)
        glCallList(powerIconLists + 3);
    glTranslatef(0.033f, 0.0f, 0.0f);
    if (flags & POWER_UNLIMITED)
        glCallList(powerIconLists + 4);
    glTranslatef(0.0292f, 0.0f, 0.0f);
    if (flags & POWER_GHOST)
        glCallList(powerIconLists + 5);
    glTranslatef(0.0314f, 0.0f, 0.0f);
    if (flags & POWER_GOD)
        glCallList(powerIconLists + 6);
}

// The panel only where its mask lets it change the picture: over its transparent middle it would
// blend the scene with nothing.
static void drawPanel()
{
    const PanelBoxes& boxes = panelBoxes(squareViewport(windowWidth, windowHeight));
    if (!boxes.clipped) {
        glCallList(uiList);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    for (const PixelBox& box : boxes.panel) {
        glScissor(box.x, box.y, box.width, box.height);
        glCallList(uiList);
    }
    glDisable(GL_SCISSOR_TEST);
}

void drawHud()
{
    // The unit quad 0.010005 in front of the eye at a hundredth of its size just fills a 90-degree view.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -PANEL_DISTANCE);
    glScalef(PANEL_SCALE, PANEL_SCALE, PANEL_SCALE);
    drawPanel();

    // In this frame the panel spans -0.4 to 0.4.
    glPushMatrix();
    glScalef(2.5f, 2.5f, 2.5f);
    glTranslatef(0.0f, 0.0f, 0.0005f);
    if (twoPlayerMode)
        drawColumn(-0.255, player2);
    else
        drawAbsentColumn(-0.255);
    drawColumn(0.14, player1);
    drawNumber(-0.3065, 0.3676, currentMap);
    // The computer's strength stands where player 2's heading does.
    if (twoPlayerMode && computerPlays) {
        glPushMatrix();
        glTranslatef(-0.1171875f, -0.2921875f, 0.0f);
        glCallList(computerHeadingLists + computerStrength);
        glPopMatrix();
    }

    glPushMatrix();
    glTranslatef(-0.1941f, -0.356f, 0.0f);
    drawPowerIcons(player2.powerFlags);
    glTranslatef(0.2384f, 0.0f, 0.0f);
    drawPowerIcons(player1.powerFlags);
    glPopMatrix();
    glPopMatrix();

    // The overlay lies a little nearer than the panel and its numbers.
    glTranslatef(0.0f, 0.0f, 0.01f);
    // Any other value would call a list outside the overlay group.
    if (screenState >= SCREEN_FINISH && screenState <= SCREEN_START)
        glCallList(overlayLists + screenState - 1);
    if (screenState == SCREEN_START && computerPlays && twoPlayerMode)
        glCallList(computerLabelLists + computerStrength);
    drawVolumeMeter();
}
