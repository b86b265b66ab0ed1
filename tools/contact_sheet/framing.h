// Finding where a display list's triangles lie, to frame it in a picture cell.
#pragma once

struct Bounds {
    float min[3];
    float max[3];
    bool empty;
};

// The object-space box of everything the list draws, read back through GL feedback.
Bounds listBounds(int list);
