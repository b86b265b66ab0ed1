// A recording stand-in for the few GL, GLU and GLUT calls the drawing makes, with real matrix stacks.
#pragma once

#include <string>
#include <vector>

struct Vec3 {
    double x, y, z;
};

struct GlCall {
    std::string op;     // clear, viewport, mode, identity, push, pop, translate, rotate, scale, call, colour, depthMask,
                        // perspective, swap, enable, disable, scissor, texEnvMode, clearColour, getFloat, begin, vertex, end
    double args[4];     // the call's numbers as passed (floats widened)
    int list;           // display list of a "call"
    float modelView[16];  // model-view matrix (column-major) when the call was made
};

extern std::vector<GlCall> glCalls;

void clearGlCalls();
// The display lists called, in order.
std::vector<int> listsCalled();
// Every "call" of one list, in order.
std::vector<GlCall> callsOf(int list);
// Index of the first call with this op at or after from; -1 when none.
int findOp(const std::string& op, int from = 0);
// A point carried through a recorded model-view matrix into eye space.
Vec3 toEye(const float* matrix, Vec3 point);
// Where a recorded call's local origin lies in eye space.
Vec3 origin(const GlCall& call);
