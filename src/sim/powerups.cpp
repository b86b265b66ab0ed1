// Power-ups: what each of the twelve kinds does to the player who walks onto it.
#include "sim/powerups.h"

#include <cmath>
#include <cstdio>

#include "sound/samples.h"
#include "sound/sound.h"
#include "world/battle.h"
#include "world/random.h"
#include "world/world.h"

// A square test, not a disc: a player at (3.4, 5.0) stands on a power-up at (3.0, 5.0) because
// both offsets are under half a cell.
static bool standsOn(const Actor& player, const PowerUp& powerUp)
{
    return std::fabs(powerUp.x - player.x) < 0.5 && std::fabs(powerUp.z - player.z) < 0.5;
}

// Random becomes more bombs, more fire, or one of the power bits the player lacks.
static int resolveRandom(const Actor& player)
{
    // Bomb limit and fire radius are always candidates, so count is at least 2 and the modulo
    // never divides by zero; each kind from detonator to god is tested against powerFlags bit kind
    // - KIND_DETONATOR, and a set bit drops it.
    int candidates[KIND_GOD + 1];
    int count = 0;
    candidates[count++] = KIND_BOMB_LIMIT;
    candidates[count++] = KIND_FIRE_RAD;
    for (int kind = KIND_DETONATOR; kind <= KIND_GOD; ++kind)
        if (!(player.powerFlags & (0x01u << (kind - KIND_DETONATOR))))
            candidates[count++] = kind;
    return candidates[nextRandom() % count];
}

void collectPowerUp(PowerUp& powerUp, Actor& player)
{
    // The record itself is overwritten, so the switch below sees the resolved kind.
    if (powerUp.kind == KIND_RANDOM)
        powerUp.kind = resolveRandom(player);
    switch (powerUp.kind) {
    case KIND_BOMB_LIMIT:
        // Bombs cap at 100 and fire grows 0.05 a pickup while under 4.95; a pickup at the cap
        // still prints its name.
        if (player.bombLimit < 100)
            player.bombLimit += 1;
        printf("bombLimit\n");
        break;
    case KIND_FIRE_RAD:
        if (player.fireRad < 4.95)
            player.fireRad += 0.05;
        printf("fireRad\n");
        break;
    case KIND_DETONATOR:
        player.powerFlags |= POWER_DETONATOR;
        printf("controled detonation\n");
        break;
    case KIND_SPEED_UP:
        // Speed up and speed down exclude each other: taking one clears the other, and normal
        // speed clears both.
        player.powerFlags = (player.powerFlags | POWER_SPEED_UP) & ~(unsigned)POWER_SPEED_DOWN;
        printf("speedUp\n");
        break;
    case KIND_SPEED_DOWN:
        player.powerFlags = (player.powerFlags | POWER_SPEED_DOWN) & ~(unsigned)POWER_SPEED_UP;
        printf("speedDown\n");
        break;
    case KIND_SUPER_BOMBS:
        player.powerFlags |= POWER_SUPER_BOMBS;
        printf("superBombs\n");
        break;
    case KIND_UNLIMITED:
        player.powerFlags |= POWER_UNLIMITED;
        printf("unlimited Bombs\n");
        break;
    case KIND_GHOST:
        player.powerFlags |= POWER_GHOST;
        printf("ghost\n");
        break;
    case KIND_GOD:
        player.powerFlags |= POWER_GOD;
        printf("GOD\n");
        break;
    case KIND_EXTRA_LIFE:
        // Lives have no cap.
        player.lives += 1;
        printf("Extra live\n");
        break;
    case KIND_NORMAL_SPEED:
        player.powerFlags &= ~(unsigned)(POWER_SPEED_UP | POWER_SPEED_DOWN);
        printf("Normal Speed\n");
        break;
    default:
        break;  // a kind outside the twelve does nothing
    }
}

void powerUpPass()
{
    // The iterator moves on only when nothing is taken; erase returns the next element, so the
    // loop visits each power-up once.
    for (auto it = powerUps.begin(); it != powerUps.end();) {
        PowerUp* powerUp = *it;
        // The first player in seat order standing on it takes it.
        Actor* collector = nullptr;
        // The players in play are fetched again for each power-up.
        Actor* players[SEAT_COUNT];
        int count = playersInPlay(players);
        for (int i = 0; i < count && !collector; ++i)
            if (standsOn(*players[i], *powerUp))
                collector = players[i];
        if (!collector) {
            ++it;
            continue;
        }
        // The effect is applied before the record is deleted and erased, then the pickup sound
        // plays.
        collectPowerUp(*powerUp, *collector);
        delete powerUp;
        it = powerUps.erase(it);
        soundPlay(CHANNEL_POWER_UP, powerUpSound);
    }
}
