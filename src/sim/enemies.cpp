// Enemies wander at random, turning when stopped or now and then, and hurt players they touch.
#include "sim/enemies.h"

#include "clock/clock.h"
#include "sim/movement.h"
#include "sound/samples.h"
#include "sound/sound.h"
#include "world/battle.h"
#include "world/random.h"
#include "world/world.h"

// A draw modulo 4 picks one of the four straight directions.
static const unsigned TURN_BITS[4] = {DIR_NEG_Z, DIR_POS_X, DIR_POS_Z, DIR_NEG_X};

static bool wantsTurn(const Enemy& enemy)
{
    if (enemy.velX == 0.0 && enemy.velZ == 0.0)
        return true;
    // The draw is made only once the shortest time between turns has passed.
    return frameTime - enemy.turnTime > 1.0 / enemy.walkSpeed && nextRandom() % 8 == 0;
}

static void touchPlayer(const Enemy& enemy, Actor& player, SoundSample* dieSound)
{
    if ((player.powerFlags & POWER_GOD) || player.life != 1.0)
        return;
    if (contactDirections(enemy, player.x, player.z, 0) == 0)
        return;
    player.life -= frameDelta;
    soundPlay(CHANNEL_HURT, dieSound);
}

void enemyPass()
{
    for (auto it = enemies.begin(); it != enemies.end();) {
        Enemy* enemy = *it;
        if (enemy->life < 0.0) {
            delete enemy;
            it = enemies.erase(it);
            continue;
        }
        if (wantsTurn(*enemy)) {
            enemy->moveBits = TURN_BITS[nextRandom() % 4];
            enemy->turnTime = frameTime;
        }
        Actor* players[SEAT_COUNT];
        int count = playersInPlay(players);
        for (int i = 0; i < count; ++i)
            touchPlayer(*enemy, *players[i], seatOf(*players[i]) % 2 ? die2Sound : die1Sound);
        stepActor(*enemy);
        ++it;
    }
}
