// The volume meter: after a press of - or +, the master volume as a row of rising bars near the top of the view.
#include <GL/gl.h>

#include "clock/clock.h"
#include "input/keys.h"
#include "render/render.h"
#include "sound/sound.h"

// Seconds the meter stays after the last press; counted in drawn frames' time, a frozen clock's frames as 1/60 s.
static const double SHOWN_FOR = 1.5;
static const int BARS = 25;  // one a step of the keys, 0 to 250

static int pressesSeen = 0;
static double shownFor = 0.0;

static void rectangle(float left, float bottom, float right, float top)
{
    glBegin(GL_QUADS);
    glVertex3f(left, bottom, 0.0f);
    glVertex3f(right, bottom, 0.0f);
    glVertex3f(right, top, 0.0f);
    glVertex3f(left, top, 0.0f);
    glEnd();
}

// A loudspeaker: the box and the cone opening to the right.
static void speaker(float x, float y)
{
    rectangle(x, y - 0.025f, x + 0.03f, y + 0.025f);
    glBegin(GL_TRIANGLES);
    glVertex3f(x + 0.015f, y, 0.0f);
    glVertex3f(x + 0.07f, y - 0.06f, 0.0f);
    glVertex3f(x + 0.07f, y + 0.06f, 0.0f);
    glEnd();
}

void drawVolumeMeter()
{
    if (volumePresses != pressesSeen) {
        pressesSeen = volumePresses;
        shownFor = SHOWN_FOR;
    }
    if (shownFor <= 0.0)
        return;
    shownFor -= drawnFrameDelta > 0.0 ? drawnFrameDelta : 1.0 / 60.0;
    int lit = soundGetMasterVolume() / 10;
    // In the overlay's frame (the view spans -1 to 1), a little nearer than the overlay.
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, 0.01f);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glColor4f(0.04f, 0.05f, 0.09f, 0.8f);
    rectangle(-0.46f, 0.6f, 0.46f, 0.8f);
    // The speaker and the bars a little nearer still, or the depth test would hide them behind their backing.
    glTranslatef(0.0f, 0.0f, 0.001f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    speaker(-0.42f, 0.7f);
    for (int k = 0; k < BARS; ++k) {
        if (k < lit)
            glColor4f(1.0f, 0.84f, 0.31f, 1.0f);
        else
            glColor4f(0.3f, 0.33f, 0.4f, 1.0f);
        float left = -0.31f + k * 0.03f;
        rectangle(left, 0.63f, left + 0.022f, 0.65f + 0.12f * (k + 1) / BARS);
    }
    glEnable(GL_TEXTURE_2D);
    whiteColour();
    glPopMatrix();
}
