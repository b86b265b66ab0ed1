// Where fire has been, for the drawing only: a fixed ring of marks that the bomb and flame passes note
// and the scene fades out. Nothing in the game reads it back, so it can never change a rule.
#pragma once

enum { MARK_FLAME = 0, MARK_BURST = 1 };

struct FireMark {
    double x, z;
    double time;  // frameTime when noted; 0 (before the clock's origin) marks an empty slot
    int kind;
};

// Enough for several super bombs of long reach at once; when full, the oldest mark gives way.
const int FIRE_MARK_COUNT = 2048;
// Seconds a flame mark stays visible, fading; a burst lasts as long.
const double FIRE_MARK_LIFE = 0.5;

extern FireMark fireMarks[FIRE_MARK_COUNT];
// While held, nothing is noted: frames that are run again after a correction showed their fire once already.
void holdFireMarks(bool held);

// A position a flame was tested at (once per flame and simulation step).
void noteFlameMark(double x, double z);
// A bomb's cell as it bursts.
void noteBurstMark(double x, double z);
// Forgets every mark (a level is cleared).
void clearFireMarks();
// How far a mark has faded at `now`: 0 just noted, 1 gone; outside [0, 1) it is not drawn.
double markFade(const FireMark& mark, double now);
// Whether any mark is still visible at `now`.
bool anyFireMark(double now);
