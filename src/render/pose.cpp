// Scene arithmetic: the view centre, the floor's steps and how an actor is posed in a frame.
#include <cmath>

#include "clock/clock.h"
#include "render/render.h"
#include "sim/drawn_frame.h"
#include "world/world.h"

void viewCentre(double* cx, double* cz)
{
    if (twoPlayerMode) {
        *cx = (player1.x + player2.x) * 0.5;
        *cz = (player1.z + player2.z) * 0.5;
    } else {
        *cx = player1.x;
        *cz = player1.z;
    }
}

double floorStep(double c)
{
    return std::floor(c * 0.1) * 10.0;
}

ActorPose actorPose(const Actor& actor)
{
    ActorPose pose;
    pose.walking = actor.velX != 0.0 || actor.velZ != 0.0;
    pose.visible = actorVisible(actor);
    pose.stretch = 1.0;
    pose.helmetLift = 0.0;
    pose.footSwing1 = 0.0;
    pose.footSwing2 = 0.0;
    if (pose.walking) {
        pose.stretch = std::fabs(std::sin(frameTime * 15.0) * 0.5) + 1.0;
        pose.helmetLift = std::fabs(std::sin(frameTime * 10.0) * 0.1);
        pose.footSwing1 = std::fabs(std::sin(frameTime * 20.0) * 15.0);
        pose.footSwing2 = std::fabs(std::cos(frameTime * 20.0) * 15.0);
    }
    return pose;
}
