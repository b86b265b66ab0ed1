// Actor movement and collision: actors are unit discs sliding between wall, block and bomb discs.
#include "sim/movement.h"

#include <cmath>

#include "clock/clock.h"
#include "world/battle.h"
#include "world/cells.h"
#include "world/random.h"
#include "world/world.h"

// The double nearest sqrt(2)/2: diagonal walking is as fast as straight walking.
static const double DIAGONAL = 0.7071067811865476;

void setVelocity(Actor& actor, unsigned bits)
{
    double s = actor.walkSpeed;
    double d = s * DIAGONAL;
    actor.velX = 0.0;
    actor.velZ = 0.0;
    switch (bits) {
    case DIR_POS_X: actor.velX = s; actor.angle = 270.0; break;
    case DIR_NEG_X: actor.velX = -s; actor.angle = 90.0; break;
    case DIR_POS_Z: actor.velZ = s; actor.angle = 180.0; break;
    case DIR_NEG_Z: actor.velZ = -s; actor.angle = 0.0; break;
    case DIR_POS_X | DIR_POS_Z: actor.velX = d; actor.velZ = d; actor.angle = 225.0; break;
    case DIR_NEG_X | DIR_POS_Z: actor.velX = -d; actor.velZ = d; actor.angle = 135.0; break;
    case DIR_POS_X | DIR_NEG_Z: actor.velX = d; actor.velZ = -d; actor.angle = 315.0; break;
    case DIR_NEG_X | DIR_NEG_Z: actor.velX = -d; actor.velZ = -d; actor.angle = 45.0; break;
    default: break;  // nothing, opposite keys, three or more keys: stand still, keep heading
    }
    if (actor.powerFlags & POWER_SPEED_UP) {
        actor.velX *= 3.0;
        actor.velZ *= 3.0;
    }
    if (actor.powerFlags & POWER_SPEED_DOWN) {
        actor.velX *= 0.3;
        actor.velZ *= 0.3;
    }
}

int contactDirections(const Actor& actor, double px, double pz, int mask)
{
    // Cheap per-axis rejection first: most obstacles are far away.
    if (std::fabs(px - actor.x) > 1.0 || std::fabs(pz - actor.z) > 1.0)
        return mask;
    double dx = px - (actor.x + frameDelta * actor.velX);
    double dz = pz - (actor.z + frameDelta * actor.velZ);
    if (dx * dx + dz * dz >= 1.0)
        return mask;
    double adx = std::fabs(dx);
    double adz = std::fabs(dz);
    if (dx > adz)
        mask |= DIR_POS_X;
    if (-dx > adz)
        mask |= DIR_NEG_X;
    if (dz > adx)
        mask |= DIR_POS_Z;
    if (-dz > adx)
        mask |= DIR_NEG_Z;
    return mask;
}

int blockedDirections(Actor& actor)
{
    // contactDirections rejects anything more than a cell away on either axis.
    int m = 0;
    forEachNear(wallCells, actor.x, actor.z, 1.0, [&](const Wall* wall) {
        m = contactDirections(actor, wall->x, wall->z, m);
    });
    if (actor.powerFlags & (POWER_GHOST | POWER_GOD))
        return m;
    forEachNear(blockCells, actor.x, actor.z, 1.0, [&](const Block* block) {
        m = contactDirections(actor, block->x, block->z, m);
    });
    for (Bomb* bomb : bombs) {
        if (bomb->solid)
            m = contactDirections(actor, bomb->x, bomb->z, m);
        else if (bomb->owner == actor.id && contactDirections(actor, bomb->x, bomb->z, 0) == 0)
            bomb->solid = true;  // the owner has stepped off: from now on it blocks everyone
    }
    return m;
}

// Whether nothing that stops this actor stands on the cell.
static bool cellOpen(const Actor& actor, int column, int row)
{
    double x = column + 0.5, z = row + 0.5;
    bool open = true;
    auto on = [&](double px, double pz) { return std::floor(px) == column && std::floor(pz) == row; };
    forEachNear(wallCells, x, z, 1.0, [&](const Wall* wall) { open = open && !on(wall->x, wall->z); });
    if (actor.powerFlags & (POWER_GHOST | POWER_GOD))
        return open;
    forEachNear(blockCells, x, z, 1.0, [&](const Block* block) { open = open && !on(block->x, block->z); });
    for (const Bomb* bomb : bombs)
        open = open && !(bomb->solid && on(bomb->x, bomb->z));
    return open;
}

// Corner help: a player stopped against a corner while walking straight towards an open cell slides across
// towards the centre line of his cell, so a corridor is entered from up to half a cell off its line. The
// direction of the slide, or 0 where no help is due; *offset is how far off the line he stands.
static unsigned cornerSlide(const Actor& actor, unsigned bits, double* offset)
{
    int column = (int)std::floor(actor.x), row = (int)std::floor(actor.z);
    if (bits == DIR_POS_X || bits == DIR_NEG_X) {
        *offset = actor.z - (row + 0.5);
        if (*offset == 0.0 || !cellOpen(actor, column + (bits == DIR_POS_X ? 1 : -1), row))
            return 0;
        return *offset > 0.0 ? DIR_NEG_Z : DIR_POS_Z;
    }
    if (bits == DIR_POS_Z || bits == DIR_NEG_Z) {
        *offset = actor.x - (column + 0.5);
        if (*offset == 0.0 || !cellOpen(actor, column, row + (bits == DIR_POS_Z ? 1 : -1)))
            return 0;
        return *offset > 0.0 ? DIR_NEG_X : DIR_POS_X;
    }
    return 0;
}

// Battle's players always get corner help; the written modes' only when the setting turns it on.
static bool helped(const Actor& actor)
{
    return (battleMode || cornerHelp) && seatOf(actor) >= 0;
}

void stepActor(Actor& actor)
{
    setVelocity(actor, actor.moveBits);
    int blocked = blockedDirections(actor);
    unsigned bits = actor.moveBits & ~(unsigned)blocked;
    double offset = 0.0;
    unsigned slide = bits == 0 && helped(actor) ? cornerSlide(actor, actor.moveBits, &offset) : 0;
    if (slide) {
        // He keeps facing the way he asked to walk while he slides across.
        setVelocity(actor, actor.moveBits);
        double heading = actor.angle;
        setVelocity(actor, slide);
        actor.angle = heading;
        if (blockedDirections(actor) & slide) {
            actor.velX = actor.velZ = 0.0;
        } else if (std::fabs(offset) < frameDelta * (std::fabs(actor.velX) + std::fabs(actor.velZ))) {
            // Lands on the line rather than passing it.
            double speed = std::fabs(offset) / frameDelta;
            actor.velX = actor.velX > 0.0 ? speed : actor.velX < 0.0 ? -speed : 0.0;
            actor.velZ = actor.velZ > 0.0 ? speed : actor.velZ < 0.0 ? -speed : 0.0;
        }
    } else {
        setVelocity(actor, bits);
    }
    if (actor.life >= 1.0) {
        actor.x += frameDelta * actor.velX;
        actor.z += frameDelta * actor.velZ;
        if (actor.life > 1.0) {
            actor.life -= frameDelta;
            if (!(actor.life > 1.0))
                actor.life = 1.0;
        }
        return;
    }
    // Dying: stands on the spot and spins at random.
    actor.moveBits = 0;
    actor.life -= frameDelta;
    actor.angle = nextRandom() % 360;
}
