// Actor movement: velocity from direction bits, disc contact tests and the per-frame actor step.
#pragma once

struct Actor;

// Velocity and heading for a set of direction bits; anything but one straight or diagonal request stands still.
void setVelocity(Actor& actor, unsigned bits);
// Or's into mask the side(s) on which the point lies as seen from the actor's next position, if the discs overlap.
int contactDirections(const Actor& actor, double px, double pz, int mask);
// Directions blocked by walls, blocks and solid bombs; makes the actor's own bomb solid once he is off it.
int blockedDirections(Actor& actor);
// One frame: velocity, collision, motion, and the spawning or dying countdown of life.
void stepActor(Actor& actor);
