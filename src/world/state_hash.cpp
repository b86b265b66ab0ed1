// World-state checksum for recorded games: the same state gives the same number on every run.
#include "world/state_hash.h"

#include <cstddef>

#include "clock/clock.h"
#include "world/battle.h"
#include "world/camera.h"
#include "world/random.h"
#include "world/world.h"

namespace {

// Follows the 64-bit FNV-1a scheme: the state starts at the offset basis, and every byte is folded
// in by an xor followed by a multiply by the prime.
struct Hash {
    uint64_t value = 1469598103934665603ull;

    // Hashes the object's raw bytes, so doubles that compare equal but differ in bits, such as 0.0
    // and -0.0, give different checksums.
    void bytes(const void* data, size_t size)
    {
        const unsigned char* p = (const unsigned char*)data;
        for (size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    // Field by field, never whole records: padding bytes are not state.
    void add(double v) { bytes(&v, sizeof v); }
    void add(int v) { bytes(&v, sizeof v); }
    void add(unsigned v) { bytes(&v, sizeof v); }
    // A bool goes through the int overload, so true adds exactly the four bytes of int 1, whatever
    // size or layout bool has.
    void add(bool v) { add(v ? 1 : 0); }
};

// The order of the fields is part of the number: adding, removing or reordering one changes the
// checksum of every state.
void addActor(Hash& h, const Actor& a)
{
    h.add(a.id);
    h.add(a.x);
    h.add(a.z);
    h.add(a.spawnX);
    h.add(a.spawnZ);
    h.add(a.velX);
    h.add(a.velZ);
    h.add(a.angle);
    h.add(a.walkSpeed);
    h.add(a.life);
    h.add(a.lives);
    h.add(a.moveBits);
    h.add(a.powerFlags);
    h.add(a.bombLimit);
    h.add(a.fireRad);
}

// Battle's state, added only while battle or corner help is on, so the written modes keep their checksums.
void addBattle(Hash& h)
{
    // Nothing is added while the flag is off, so a run without corner help hashes as though the
    // flag did not exist.
    if (cornerHelp)
        h.add(cornerHelp);
    if (!battleMode)
        return;
    h.add(battleMode);
    addActor(h, player3);
    addActor(h, player4);
    for (int seat = 0; seat < SEAT_COUNT; ++seat) {
        h.add(battleSetup.seats[seat]);
        h.add(battleScore.wins[seat]);
        h.add(battleScore.standing[seat]);
        // Only whether the seat is filled goes in; the pointer's own value could differ between
        // runs.
        h.add(battleSeats[seat] != nullptr);
        h.add(seatInput[seat].moveBits);
        h.add(seatInput[seat].drop);
        h.add(seatInput[seat].detonate);
    }
    h.add(battleSetup.winsToTake);
    h.add(battleSetup.hurrySeconds);
    h.add(battleSetup.arena);
    h.add(battleScore.round);
    h.add(battleScore.roundWinner);
    h.add(battleScore.matchWinner);
    h.add(battleScore.roundTime);
    h.add(battleScore.hurry);
    h.add(battleScore.cellsFallen);
    h.add(battleScore.arena);
    h.add(battleScore.spiralIndex);
    h.add(battleScore.fallInterval);
    h.add(battleScore.screenTime);
}

}  // namespace

// Each list's count comes before its elements, so an element cannot pass for one of the next
// list's. For example, two walls and no blocks hash differently from one wall and one block at the
// same coordinates.
uint64_t worldStateHash()
{
    Hash h;
    h.add((int)walls.size());
    for (const Wall* w : walls) {
        h.add(w->x);
        h.add(w->z);
    }
    h.add((int)blocks.size());
    for (const Block* b : blocks) {
        h.add(b->x);
        h.add(b->z);
        h.add(b->life);
    }
    h.add((int)bombs.size());
    for (const Bomb* b : bombs) {
        h.add(b->x);
        h.add(b->z);
        h.add(b->fuse);
        h.add(b->bounce);
        h.add(b->solid);
        h.add(b->owner);
        h.add(b->flameLife);
        h.add(b->flameCount);
    }
    h.add((int)flames.size());
    for (const Flame* f : flames) {
        h.add(f->owner);
        h.add(f->x);
        h.add(f->z);
        h.add(f->dirX);
        h.add(f->dirZ);
        h.add(f->startTime);
        h.add(f->lifeTime);
    }
    addActor(h, player1);
    addActor(h, player2);
    h.add((int)enemies.size());
    for (const Enemy* e : enemies) {
        addActor(h, *e);
        h.add(e->turnTime);
    }
    h.add((int)powerUps.size());
    for (const PowerUp* p : powerUps) {
        h.add(p->x);
        h.add(p->z);
        h.add(p->kind);
    }
    h.add(levelExit.x);
    h.add(levelExit.z);
    h.add(levelExit.open);
    h.add(levelExit.pulse);
    h.add(nextActorId);
    h.add(currentMap);
    h.add(twoPlayerMode);
    h.add(clockPaused);
    h.add(screenState);
    // The cast makes the unsigned overload the one chosen, whatever type uint32_t is an alias of.
    h.add((unsigned)randomState);
    h.add(frameTime);
    h.add(lastFrameTime);
    h.add(frameDelta);
    h.add(camera.targetX);
    h.add(camera.targetZ);
    h.add(camera.yaw);
    h.add(camera.pitch);
    h.add(camera.pressX);
    h.add(camera.pressY);
    h.add(camera.yawBase);
    h.add(camera.pitchBase);
    h.add(camera.distance);
    h.add(camera.zoomPressY);
    h.add(camera.distanceBase);
    h.add(camera.dragMode);
    h.add(camera.fov);
    // Comes last, so with battle and corner help both off the sequence ends at the camera's fov.
    addBattle(h);
    return h.value;
}
