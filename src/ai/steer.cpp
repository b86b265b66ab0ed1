// Steering: the direction bits that walk the computer along its plan's path, lined up with each cell's middle.
#include <algorithm>
#include <cmath>

#include "ai/look.h"

// How near a cell's centre the steering stops: within one frame's walk, and never finer than this.
static double stopTolerance()
{
    return std::max(0.08, 0.6 * speed() / 60.0);
}

// Line up with the middle of the cell, then step on. Runs every frame, between looks too: the path's cells
// are numbered in the maze the plan was made in, not the grid of whatever looked last.
unsigned steer()
{
    const ComputerMemory& memory = *look.memory;
    const std::vector<int>& path = memory.path;
    int width = memory.pathWidth, height = memory.pathHeight;
    if (path.empty() || width <= 0)
        return 0;
    int hx = cellOf(look.self->x), hz = cellOf(look.self->z);
    int here = hx >= 0 && hz >= 0 && hx < width && hz < height ? hz * width + hx : -1;
    int target = path.front();
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] == here) {
            target = i + 1 < path.size() ? path[i + 1] : here;
            break;
        }
    double tolerance = stopTolerance();
    double centreX = hx + 0.5, centreZ = hz + 0.5;
    int targetX = target % width, targetZ = target / width;
    double tx = targetX + 0.5, tz = targetZ + 0.5;
    auto towards = [](double d, unsigned plus, unsigned minus) { return d > 0 ? plus : minus; };
    if (target == here) {
        if (std::fabs(tx - look.self->x) > tolerance)
            return towards(tx - look.self->x, DIR_POS_X, DIR_NEG_X);
        if (std::fabs(tz - look.self->z) > tolerance)
            return towards(tz - look.self->z, DIR_POS_Z, DIR_NEG_Z);
        return 0;
    }
    if (targetX != hx) {
        if (std::fabs(centreZ - look.self->z) > tolerance)
            return towards(centreZ - look.self->z, DIR_POS_Z, DIR_NEG_Z);
        return towards(tx - look.self->x, DIR_POS_X, DIR_NEG_X);
    }
    if (std::fabs(centreX - look.self->x) > tolerance)
        return towards(centreX - look.self->x, DIR_POS_X, DIR_NEG_X);
    return towards(tz - look.self->z, DIR_POS_Z, DIR_NEG_Z);
}
