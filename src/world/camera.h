// The orbit camera record: the frame update moves its target, the mouse and keys change the rest.
#pragma once

struct Camera {
    double targetX;
    double targetZ;
    int yaw;
    int pitch;
    int pressX;
    int pressY;
    int yawBase;
    int pitchBase;
    int distance;
    int zoomPressY;
    int distanceBase;
    int dragMode;
    double fov;
};

extern Camera camera;
