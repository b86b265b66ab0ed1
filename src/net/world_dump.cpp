// The world as text: the checksum, the flags, the clock, then every record of every list in list order.
#include "net/world_dump.h"

#include <cinttypes>
#include <cstdio>

#include "clock/clock.h"
#include "world/random.h"
#include "world/state_hash.h"
#include "world/world.h"

static void actor(FILE* f, const char* name, const Actor& a)
{
    fprintf(f, "%s id %d x %.17g z %.17g vel %.17g %.17g angle %.17g life %.17g lives %d move %u powers %u bombs %d fire %.17g\n",
            name, a.id, a.x, a.z, a.velX, a.velZ, a.angle, a.life, a.lives, a.moveBits, a.powerFlags, a.bombLimit,
            a.fireRad);
}

bool writeWorldText(const char* path, int frame)
{
    FILE* f = fopen(path, "w");
    if (!f)
        return false;
    fprintf(f, "frame %d checksum %016" PRIx64 "\n", frame, worldStateHash());
    fprintf(f, "map %d two players %d paused %d screen %d next id %d random %u\n", currentMap, twoPlayerMode,
            clockPaused, screenState, nextActorId, (unsigned)randomState);
    fprintf(f, "clock time %.17g last %.17g delta %.17g\n", frameTime, lastFrameTime, frameDelta);
    actor(f, "player1", player1);
    actor(f, "player2", player2);
    fprintf(f, "exit %.17g %.17g open %d pulse %.17g\n", levelExit.x, levelExit.z, levelExit.open, levelExit.pulse);
    for (const Block* b : blocks)
        fprintf(f, "block %.17g %.17g life %.17g\n", b->x, b->z, b->life);
    for (const Bomb* b : bombs)
        fprintf(f, "bomb %.17g %.17g fuse %.17g owner %d reach %.17g flames %d\n", b->x, b->z, b->fuse, b->owner,
                b->flameLife, b->flameCount);
    for (const Flame* fl : flames)
        fprintf(f, "flame %.17g %.17g dir %.17g %.17g start %.17g life %.17g\n", fl->x, fl->z, fl->dirX, fl->dirZ,
                fl->startTime, fl->lifeTime);
    for (const Enemy* e : enemies)
        actor(f, "enemy", *e);
    for (const PowerUp* p : powerUps)
        fprintf(f, "power-up %.17g %.17g kind %d\n", p->x, p->z, p->kind);
    fprintf(f, "walls %zu\n", walls.size());
    return fclose(f) == 0;
}
