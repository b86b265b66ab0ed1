// Bombs and flames: blocks crumble, bombs set each other off and burst, flames burn what they reach.
#include "sim/bombs.h"

#include <cmath>

#include "clock/clock.h"
#include "sim/enemy_cells.h"
#include "sound/samples.h"
#include "sound/sound.h"
#include "world/battle.h"
#include "world/cells.h"
#include "world/fire_trail.h"
#include "world/turns.h"
#include "world/world.h"

static bool within(double ax, double az, double bx, double bz, double reach)
{
    return std::fabs(ax - bx) < reach && std::fabs(az - bz) < reach;
}

void crumbledBlockPass()
{
    for (auto it = blocks.begin(); it != blocks.end();) {
        if ((*it)->life < 0.0) {
            forgetBlock(*it);
            delete *it;
            it = blocks.erase(it);
        } else {
            ++it;
        }
    }
}

static void explode(const Bomb& bomb)
{
    forEachFlameAngle(bomb.flameCount, [&](double angle) {
        addFlame(bomb.x, bomb.z, ruleCos(angle), ruleSin(angle), bomb.owner, bomb.flameLife);
    });
}

void bombPass()
{
    for (auto it = bombs.begin(); it != bombs.end();) {
        Bomb* bomb = *it;
        for (const Flame* flame : flames)
            if (std::fabs(flame->x - bomb->x) <= 0.5 && std::fabs(flame->z - bomb->z) <= 0.5)
                bomb->fuse = 0.0;
        if (bomb->fuse < 0.0) {
            explode(*bomb);
            noteBurstMark(bomb->x, bomb->z);
            delete bomb;
            it = bombs.erase(it);
            soundPlay(CHANNEL_EXPLO, exploSound);
        } else {
            ++it;
        }
    }
    if (bombs.empty())
        soundSetPaused(CHANNEL_FUSE, true);
}

static bool hitWalls(const Flame& flame)
{
    bool spent = false;
    forEachNear(wallCells, flame.x, flame.z, 0.5, [&](const Wall* wall) {
        if (within(flame.x, flame.z, wall->x, wall->z, 0.5)) {
            spent = true;
            soundPlay(CHANNEL_FIRE, fireSound);
        }
    });
    return spent;
}

static bool hitBlocks(const Flame& flame)
{
    bool spent = false;
    forEachNear(blockCells, flame.x, flame.z, 1.0, [&](Block* block) {
        if (within(flame.x, flame.z, block->x, block->z, 1.0)) {
            spent = true;
            block->life -= frameDelta;
            soundPlay(CHANNEL_FIRE, fireSound);
        }
    });
    return spent;
}

// Burns an enemy the flame reaches; true once it is burnt out, for the caller to delete and take off the list.
static bool burn(const Flame& flame, Enemy* enemy, bool& spent)
{
    if (!within(flame.x, flame.z, enemy->x, enemy->z, 0.5))
        return false;
    if (enemy->life == 1.0)
        soundPlay(FSOUND_FREE, killSound);
    spent = true;
    enemy->life -= frameDelta;
    soundPlay(CHANNEL_FIRE, fireSound);
    return enemy->life < 0.0;
}

// Enemies in list order: the kill and fire sounds of one enemy come before the next enemy's.
static bool hitEnemies(const Flame& flame)
{
    bool spent = false;
    if (!useCellIndex) {
        for (auto it = enemies.begin(); it != enemies.end();) {
            if (burn(flame, *it, spent)) {
                delete *it;
                it = enemies.erase(it);
            } else {
                ++it;
            }
        }
        return spent;
    }
    for (int number : enemiesNear(flame.x, flame.z, 0.5)) {
        auto it = filedEnemy(number);
        if (burn(flame, *it, spent)) {
            unfileEnemy(number);
            delete *it;
            enemies.erase(it);
        }
    }
    return spent;
}

static bool hitPlayer(const Flame& flame, Actor& player, SoundSample* dieSound)
{
    if (player.life != 1.0 || (player.powerFlags & POWER_GOD))
        return false;
    if (!within(flame.x, flame.z, player.x, player.z, 0.5))
        return false;
    player.life -= frameDelta;
    soundPlay(CHANNEL_HURT, dieSound);
    soundPlay(CHANNEL_FIRE, fireSound);
    return true;
}

static bool hitExit(const Flame& flame)
{
    if (!within(flame.x, flame.z, levelExit.x, levelExit.z, 0.5))
        return false;
    for (int i = 0; i < 5; ++i)
        addEnemy(levelExit.x, levelExit.z);
    if (useCellIndex)
        fileSpawnedEnemies();  // later flames of this pass meet them too
    soundPlay(CHANNEL_FIRE, fireSound);
    soundPlay(CHANNEL_EXIT_HIT, exitHitSound);
    return true;
}

// Players 1 and 3 cry out with the first voice, 2 and 4 with the second.
static SoundSample* dieSoundOf(const Actor& player)
{
    return seatOf(player) % 2 ? die2Sound : die1Sound;
}

void flamePass()
{
    Actor* players[SEAT_COUNT];
    int playerCount = playersInPlay(players);
    if (useCellIndex && !flames.empty())
        fileEnemies();
    for (auto it = flames.begin(); it != flames.end();) {
        Flame* flame = *it;
        // The drawing keeps fire wherever a flame was tested, even where it is spent at once.
        noteFlameMark(flame->x, flame->z);
        // Every test runs even after an earlier one has spent the flame; it is removed below.
        bool spent = hitWalls(*flame);
        spent |= hitBlocks(*flame);
        spent |= hitEnemies(*flame);
        for (int i = 0; i < playerCount; ++i)
            spent |= hitPlayer(*flame, *players[i], dieSoundOf(*players[i]));
        if (!twoPlayerMode && !battleMode)
            spent |= hitExit(*flame);
        if (spent || frameTime - flame->startTime > flame->lifeTime) {
            delete flame;
            it = flames.erase(it);
            continue;
        }
        flame->x += frameDelta * flame->dirX * FLAME_SPEED;
        flame->z += frameDelta * flame->dirZ * FLAME_SPEED;
        ++it;
    }
}
