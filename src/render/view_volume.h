// The part of the world the scene pass can show: the camera's view narrowed to the scene's scissor box.
// Records wholly outside it are not drawn; they would leave no pixel behind.
#pragma once

#include "render/arena_view.h"
#include "render/panel_mask.h"

struct ViewVolume {
    double planes[6][4];  // a x + b y + c z + d >= 0 inside, with (a, b, c) of unit length
};

// The volume seen through the window box of a viewport, with the camera and projection the scene pass sets:
// the camera record's own, or a pose worked out for the frame.
ViewVolume worldViewVolume(const Viewport& view, const PixelBox& box);
ViewVolume worldViewVolume(const Viewport& view, const PixelBox& box, const CameraPose& pose);
// False only when a ball of this radius about the point lies wholly outside, with room for rounding.
bool ballInView(const ViewVolume& volume, double x, double y, double z, double radius);
