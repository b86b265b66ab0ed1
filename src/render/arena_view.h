// The camera that shows the whole arena: where it stands, worked out from the walls and the players in play.
// Only the drawing reads it; the camera record the rules keep is never written here.
#pragma once

#include "render/panel_mask.h"

// Where the scene pass looks from: the orbit camera's values, the eye's offset in cells (negative).
struct CameraPose {
    double offset;  // along the eye's axis after the turns, as camera.distance * 0.1
    double pitch, yaw;
    double targetX, targetZ;
    double fov;
};

// The camera record's own pose: the following camera.
CameraPose followPose();

// The ground rectangle to show, in world units; empty when there is nothing to show.
struct ArenaBounds {
    bool empty;
    double minX, maxX, minZ, maxZ;
};
// The walls' cells, grown by the players in play (two players and battle keep every player in view).
ArenaBounds arenaBounds();

// The nearest pose at that pitch, turn and field of view that shows the whole of the bounds (walls standing
// a cell high) inside the window box [left, right] x [bottom, top] of the view's normalised coordinates,
// the target as near the arena's middle as that allows. Leans up towards straight down, a degree at a time,
// only where the pitch asked for would put the eye farther than MAX_ARENA_DISTANCE from the arena's middle
// (the sky and the hills stand round the target at 85 to 95 cells).
const double MAX_ARENA_DISTANCE = 60.0;
CameraPose fitArena(const ArenaBounds& bounds, double pitch, double yaw, double fov, double left, double right,
                    double bottom, double top);

// What the scene pass shows this frame: the following camera, or with key C's choice the arena's, fitted to
// the scene's box and zoomed by the mouse from where the arena camera began (nearer draws towards the players).
CameraPose shownPose(const Viewport& view, const PixelBox& scene);
