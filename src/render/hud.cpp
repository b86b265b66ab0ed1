// Heads-up display: the panel, the players' or the seats' numbers, the map or round, the power icons, the overlay.
#include <GL/gl.h>

#include "lists/lists.h"
#include "render/battle_panel.h"
#include "render/panel_mask.h"
#include "render/render.h"
#include "render/window.h"
#include "world/battle.h"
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
// blend the scene with nothing. Battle's panel has the same mask.
static void drawPanel(int list)
{
    const PanelBoxes& boxes = panelBoxes(squareViewport(windowWidth, windowHeight));
    if (!boxes.clipped) {
        glCallList(list);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    for (const PixelBox& box : boxes.panel) {
        glScissor(box.x, box.y, box.width, box.height);
        glCallList(list);
    }
    glDisable(GL_SCISSOR_TEST);
}

// A seat's power icons at a quarter less than the written panel's, one slot each.
static void drawSeatIcons(int seat, unsigned flags)
{
    const unsigned slots[SEAT_ICON_SLOTS] = {POWER_DETONATOR, POWER_SPEED_UP | POWER_SPEED_DOWN, POWER_SUPER_BOMBS,
                                             POWER_UNLIMITED, POWER_GHOST, POWER_GOD};
    for (int slot = 0; slot < SEAT_ICON_SLOTS; ++slot) {
        unsigned held = flags & slots[slot];
        if (!held)
            continue;
        double px, py;
        seatIconPixel(seat, slot, &px, &py);
        int icon = slot == 0 ? 0 : slot == 1 ? ((held & POWER_SPEED_UP) ? 1 : 2) : slot + 1;
        glPushMatrix();
        glTranslatef((float)panelFrameX(px), (float)panelFrameY(py), 0.0f);
        glScalef((float)SEAT_ICON_SCALE, (float)SEAT_ICON_SCALE, 1.0f);
        glCallList(powerIconLists + icon);
        glPopMatrix();
    }
}

// A dark veil over a seat's plate: nobody plays it, or its player is out of the round.
static void veilSeat(int seat, float darkness)
{
    float x0 = (float)panelFrameX(seatPlateX(seat)), x1 = (float)panelFrameX(seatPlateX(seat) + SEAT_PLATE_WIDTH);
    float y0 = (float)panelFrameY(SEAT_PLATE_TOP), y1 = (float)panelFrameY(SEAT_PLATE_TOP + SEAT_PLATE_HEIGHT);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glColor4f(0.02f, 0.02f, 0.05f, darkness);
    glBegin(GL_QUADS);
    glVertex3f(x0, y1, 0.0002f);
    glVertex3f(x1, y1, 0.0002f);
    glVertex3f(x1, y0, 0.0002f);
    glVertex3f(x0, y0, 0.0002f);
    glEnd();
    whiteColour();
    glEnable(GL_TEXTURE_2D);
}

// Each seat's round wins, bombs, fire and powers; a seat nobody plays, or whose player is out, is veiled.
static void drawSeats()
{
    for (int seat = 0; seat < SEAT_COUNT; ++seat) {
        const Actor* actor = battleSeats[seat];
        int values[SEAT_NUMBERS] = {battleScore.wins[seat], actor ? bombsShown(*actor) : -2,
                                    actor ? fireShown(*actor) : -2};
        for (int n = 0; n < SEAT_NUMBERS; ++n) {
            double px, py;
            seatNumberPixel(seat, n, &px, &py);
            drawNumber(panelFrameX(px), panelFrameY(py), values[n]);
        }
        if (actor)
            drawSeatIcons(seat, actor->powerFlags);
    }
    // Out of the round shows lighter than a seat nobody plays.
    for (int seat = 0; seat < SEAT_COUNT; ++seat)
        if (!seatInPlay(seat))
            veilSeat(seat, battleSetup.seats[seat] == SEAT_OFF ? 0.75f : 0.55f);
}

static void drawWrittenPanelValues();
static void drawOverlays();

void drawHud()
{
    // The unit quad 0.010005 in front of the eye at a hundredth of its size just fills a 90-degree view.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -PANEL_DISTANCE);
    glScalef(PANEL_SCALE, PANEL_SCALE, PANEL_SCALE);
    drawPanel(battleMode ? battlePanelList : uiList);

    // In this frame the panel spans -0.4 to 0.4.
    glPushMatrix();
    glScalef(2.5f, 2.5f, 2.5f);
    glTranslatef(0.0f, 0.0f, 0.0005f);
    if (battleMode) {
        drawNumber(-0.3065, 0.3676, battleScore.round);
        drawSeats();
        glPopMatrix();
    } else {
        drawWrittenPanelValues();
    }
    drawOverlays();
}

// Both players' columns, the map number, the computer's heading and the power icons of the written panel.
static void drawWrittenPanelValues()
{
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
}

static void drawOverlays()
{
    // The overlay lies a little nearer than the panel and its numbers.
    glTranslatef(0.0f, 0.0f, 0.01f);
    // Any other value would call a list outside the overlay group.
    if (screenState >= SCREEN_FINISH && screenState <= SCREEN_START)
        glCallList(overlayLists + screenState - 1);
    if (screenState == SCREEN_START && computerPlays && twoPlayerMode)
        glCallList(computerLabelLists + computerStrength);
    drawBattleScreens();
    drawVolumeMeter();
}
