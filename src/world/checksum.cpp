// World checksum: FNV-1a over every field of the world state, in list order; the same state gives the same hash.
#include "world/checksum.h"

#include "world/camera.h"
#include "world/random.h"
#include "world/world.h"

uint64_t checksumBytes(uint64_t hash, const void* bytes, unsigned long size)
{
    const unsigned char* p = (const unsigned char*)bytes;
    for (unsigned long i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// Fields one by one: padding bytes between them are not part of the state.
template <class T>
static void fold(uint64_t& hash, const T& value)
{
    hash = checksumBytes(hash, &value, sizeof value);
}

static void foldActor(uint64_t& h, const Actor& a)
{
    fold(h, a.id);
    fold(h, a.model);
    fold(h, a.x);
    fold(h, a.z);
    fold(h, a.spawnX);
    fold(h, a.spawnZ);
    fold(h, a.velX);
    fold(h, a.velZ);
    fold(h, a.angle);
    fold(h, a.walkSpeed);
    fold(h, a.life);
    fold(h, a.lives);
    fold(h, a.moveBits);
    fold(h, a.powerFlags);
    fold(h, a.bombLimit);
    fold(h, a.fireRad);
}

// Each list starts with its length, so records cannot slide from one list into the next unnoticed.
template <class T, class F>
static void foldList(uint64_t& h, const std::list<T*>& list, F foldRecord)
{
    fold(h, (uint64_t)list.size());
    for (const T* record : list)
        foldRecord(h, *record);
}

uint64_t worldChecksum()
{
    uint64_t h = CHECKSUM_START;
    foldList(h, walls, [](uint64_t& h, const Wall& w) {
        fold(h, w.x);
        fold(h, w.z);
        fold(h, w.model);
    });
    foldList(h, blocks, [](uint64_t& h, const Block& b) {
        fold(h, b.x);
        fold(h, b.z);
        fold(h, b.life);
        fold(h, b.model);
    });
    foldList(h, bombs, [](uint64_t& h, const Bomb& b) {
        fold(h, b.x);
        fold(h, b.z);
        fold(h, b.fuse);
        fold(h, b.bounce);
        fold(h, b.solid);
        fold(h, b.owner);
        fold(h, b.flameLife);
        fold(h, b.flameCount);
        fold(h, b.model);
    });
    foldList(h, flames, [](uint64_t& h, const Flame& f) {
        fold(h, f.owner);
        fold(h, f.x);
        fold(h, f.z);
        fold(h, f.dirX);
        fold(h, f.dirZ);
        fold(h, f.startTime);
        fold(h, f.lifeTime);
        fold(h, f.model);
    });
    foldList(h, enemies, [](uint64_t& h, const Enemy& e) {
        foldActor(h, e);
        fold(h, e.turnTime);
    });
    foldList(h, powerUps, [](uint64_t& h, const PowerUp& p) {
        fold(h, p.x);
        fold(h, p.z);
        fold(h, p.kind);
        fold(h, p.model);
    });
    foldActor(h, player1);
    foldActor(h, player2);
    fold(h, levelExit.x);
    fold(h, levelExit.z);
    fold(h, levelExit.open);
    fold(h, levelExit.model);
    fold(h, levelExit.pulse);
    const Camera& c = camera;
    for (int v : {c.yaw, c.pitch, c.pressX, c.pressY, c.yawBase, c.pitchBase, c.distance, c.zoomPressY,
                  c.distanceBase, c.dragMode})
        fold(h, v);
    fold(h, c.targetX);
    fold(h, c.targetZ);
    fold(h, c.fov);
    fold(h, nextActorId);
    fold(h, currentMap);
    fold(h, twoPlayerMode);
    fold(h, clockPaused);
    fold(h, screenState);
    fold(h, randomState);
    return h;
}
