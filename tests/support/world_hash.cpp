// World hash: the game state in a fixed order, for traces and for tests that compare two ways of playing.
#include "support/world_hash.h"

#include "clock/clock.h"
#include "support/sound_recorder.h"
#include "world/camera.h"
#include "world/random.h"
#include "world/world.h"

// Folds each byte in the FNV-1a order, xor first and then multiply, with the product wrapping
// modulo 2^64 because value is uint64_t. Bytes are taken in memory order, so the result follows
// the machine's layout of each value.
void WorldHash::bytes(const void* data, size_t size)
{
    const unsigned char* p = (const unsigned char*)data;
    for (size_t i = 0; i < size; ++i) {
        value ^= p[i];
        value *= 1099511628211ull;
    }
}

// The length goes in after the characters, so the boundary between strings is part of the hash:
// the pair "ab","c" and the pair "a","bc" feed the same characters but different lengths.
void WorldHash::text(const std::string& s)
{
    bytes(s.data(), s.size());
    add(s.size());
}

// The order of the fields is part of the hash: reordering these calls changes every value, though
// two runs of one build still compare equal.
static void hashActor(WorldHash& h, const Actor& a)
{
    h.add(a.id);
    h.add(a.x), h.add(a.z), h.add(a.spawnX), h.add(a.spawnZ), h.add(a.velX), h.add(a.velZ);
    h.add(a.angle), h.add(a.walkSpeed), h.add(a.life), h.add(a.lives), h.add(a.moveBits);
    h.add(a.powerFlags), h.add(a.bombLimit), h.add(a.fireRad);
}

// Hashes the globals first, then each list in its own list order, so the same records in another
// order give another hash.
int hashWorld(WorldHash& h, bool withClock)
{
    h.add(randomState);
    if (withClock)
        h.add(frameTime), h.add(frameDelta);
    h.add(currentMap), h.add(twoPlayerMode), h.add(clockPaused), h.add(screenState);
    hashActor(h, player1);
    hashActor(h, player2);
    h.add(levelExit.x), h.add(levelExit.z), h.add(levelExit.open), h.add(levelExit.pulse);
    h.add(camera.targetX), h.add(camera.targetZ);
    // Only the count of walls goes in, not their places.
    h.add(walls.size());
    for (const Block* b : blocks)
        h.add(b->x), h.add(b->z), h.add(b->life);
    for (const Bomb* b : bombs)
        h.add(b->x), h.add(b->z), h.add(b->fuse), h.add(b->bounce), h.add(b->solid), h.add(b->owner),
            h.add(b->flameLife), h.add(b->flameCount);
    for (const Flame* f : flames) {
        h.add(f->owner), h.add(f->x), h.add(f->z), h.add(f->dirX), h.add(f->dirZ);
        // Flames' start times and enemies' turn times are clock readings, so they are skipped
        // along with the clock itself.
        if (withClock)
            h.add(f->startTime);
        h.add(f->lifeTime);
    }
    for (const Enemy* e : enemies) {
        hashActor(h, *e);
        if (withClock)
            h.add(e->turnTime);
    }
    for (const PowerUp* p : powerUps)
        h.add(p->x), h.add(p->z), h.add(p->kind);
    int bursts = 0;
    for (const SoundCall& call : soundCalls) {
        h.text(call.op);
        h.add(call.channel);
        h.text(call.sample);
        h.add(call.value);
        // The comparison gives a bool, which adds 0 or 1 to the count.
        bursts += call.op == "play" && call.sample == "explo";
    }
    // Emptying the recorder here means the next call sees only newer sounds; two calls in a row
    // return 0 the second time.
    clearSoundCalls();
    return bursts;
}
