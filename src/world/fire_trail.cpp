// The ring of fire marks: written by the bomb and flame passes, read only by the drawing.
#include "world/fire_trail.h"

#include "clock/clock.h"

FireMark fireMarks[FIRE_MARK_COUNT];
static bool held;
static int nextMark;
// The newest mark's time: once it has faded, the whole ring has.
static double newestMark;

static void note(double x, double z, int kind)
{
    if (held)
        return;
    fireMarks[nextMark] = FireMark{x, z, frameTime, kind};
    nextMark = (nextMark + 1) % FIRE_MARK_COUNT;
    newestMark = frameTime;
}

void holdFireMarks(bool hold)
{
    held = hold;
}

void noteFlameMark(double x, double z)
{
    note(x, z, MARK_FLAME);
}

void noteBurstMark(double x, double z)
{
    note(x, z, MARK_BURST);
}

void clearFireMarks()
{
    for (FireMark& mark : fireMarks)
        mark = FireMark{0.0, 0.0, 0.0, MARK_FLAME};
    nextMark = 0;
    newestMark = 0.0;
}

double markFade(const FireMark& mark, double now)
{
    if (mark.time <= 0.0)
        return 1.0;
    return (now - mark.time) / FIRE_MARK_LIFE;
}

bool anyFireMark(double now)
{
    double age = now - newestMark;
    return newestMark > 0.0 && age >= 0.0 && age < FIRE_MARK_LIFE;
}
