// Where the battle panel puts each seat's plate, numbers and power icons: shared by the panel's picture and the
// drawing, in panel pixels (0..512 across the view, y down) and in the heads-up frame (-0.4..0.4, y up).
#pragma once

const int SEAT_PLATE_LEFT = 6, SEAT_PLATE_STEP = 126, SEAT_PLATE_TOP = 428;
const int SEAT_PLATE_WIDTH = 122, SEAT_PLATE_HEIGHT = 78;

// A seat plate's numbers: round wins beside the heading, then bombs and fire on the row below.
enum { SEAT_WINS = 0, SEAT_BOMBS = 1, SEAT_FIRE = 2, SEAT_NUMBERS = 3 };
// Six power slots a plate: detonator, speed, super bombs, unlimited bombs, ghost, GOD.
const int SEAT_ICON_SLOTS = 6;
// The icons are drawn at this size of the written panel's, to fit six on a quarter of the width.
const double SEAT_ICON_SCALE = 0.75;

inline double panelFrameX(double px) { return px * 0.0015625 - 0.4; }
inline double panelFrameY(double py) { return 0.4 - py * 0.0015625; }

inline int seatPlateX(int seat) { return SEAT_PLATE_LEFT + seat * SEAT_PLATE_STEP; }

// The centre of a number's tens digit, in panel pixels; the units digit sits 12.8 pixels further right.
inline void seatNumberPixel(int seat, int number, double* px, double* py)
{
    const double x[SEAT_NUMBERS] = {96, 36, 96}, y[SEAT_NUMBERS] = {14, 37, 37};
    *px = seatPlateX(seat) + x[number];
    *py = SEAT_PLATE_TOP + y[number];
}

// The centre of a power slot, in panel pixels.
inline void seatIconPixel(int seat, int slot, double* px, double* py)
{
    *px = seatPlateX(seat) + 13 + 19 * slot;
    *py = SEAT_PLATE_TOP + 62;
}
