// The frame update: keys, players, frame-wide sounds, exit, camera, level end and deaths, then the passes.
#include "sim/update.h"

#include <cmath>

#include "ai/opponent.h"
#include "clock/clock.h"
#include "input/keys.h"
#include "sim/battle_round.h"
#include "sim/bombs.h"
#include "sim/enemies.h"
#include "sim/movement.h"
#include "sim/powerups.h"
#include "sound/samples.h"
#include "sound/sound.h"
#include "world/battle.h"
#include "world/camera.h"
#include "world/flow.h"
#include "world/world.h"

void (*postRedisplay)() = nullptr;

static bool standing(const Actor& actor)
{
    return actor.velX == 0.0 && actor.velZ == 0.0;
}

static void walkingSounds()
{
    if (battleMode) {
        // Players 1 and 3 walk on the first channel, 2 and 4 on the second.
        bool walking[2] = {false, false};
        Actor* players[SEAT_COUNT];
        int count = playersInPlay(players);
        for (int i = 0; i < count; ++i)
            walking[seatOf(*players[i]) % 2] |= !standing(*players[i]);
        soundSetPaused(CHANNEL_WALK1, !walking[0]);
        soundSetPaused(CHANNEL_WALK2, !walking[1]);
        return;
    }
    soundSetPaused(CHANNEL_WALK1, standing(player1));
    soundSetPaused(CHANNEL_WALK2, !twoPlayerMode || standing(player2));
}

// More enemies bring in more voices, each louder, up to ten enemies.
static void enemyChatter()
{
    struct Voice {
        int channel;
        int threshold;
        int slope;
        int base;
    };
    static const Voice voices[4] = {
        {CHANNEL_TALKING1, 15, 20, 55},
        {CHANNEL_TALKING2, 7, 20, 55},
        {CHANNEL_TALKING3, 2, 20, 55},
        {CHANNEL_TALK, 1, 10, 100},
    };
    int n = (int)enemies.size();
    int m = n < 10 ? n : 10;
    for (const Voice& voice : voices)
        soundSetPaused(voice.channel, clockPaused || n < voice.threshold);
    for (const Voice& voice : voices)
        soundSetVolume(voice.channel, voice.slope * m + voice.base);
}

static void exitState()
{
    if (battleMode) {
        levelExit.open = false;
        return;
    }
    if (!twoPlayerMode && enemies.empty()) {
        if (!levelExit.open)
            soundPlay(CHANNEL_TADA, tadaSound);
        levelExit.open = true;
    } else {
        levelExit.open = false;
    }
}

static void cameraAndLevelEnd()
{
    if (battleMode) {
        // Between the players still in the round, as in a two-player game.
        Actor* players[SEAT_COUNT];
        int count = playersInPlay(players);
        if (count == 0)
            return;
        double x = 0.0, z = 0.0;
        for (int i = 0; i < count; ++i) {
            x += players[i]->x;
            z += players[i]->z;
        }
        camera.targetX = x / count;
        camera.targetZ = z / count;
        return;
    }
    if (twoPlayerMode) {
        camera.targetX = (player2.x + player1.x) * 0.5;
        camera.targetZ = (player2.z + player1.z) * 0.5;
        return;
    }
    camera.targetX = player1.x;
    camera.targetZ = player1.z;
    // A dying player on the open exit still completes the level.
    if (levelExit.open && std::fabs(levelExit.x - player1.x) < 0.5 && std::fabs(levelExit.z - player1.z) < 0.5)
        gameFlow(FLOW_NEXT_LEVEL);
}

static void deaths()
{
    if (battleMode) {
        battleRoundStep();
        return;
    }
    if (player1.life < 0.0)
        gameFlow(FLOW_PLAYER1_DIED);
    // Read after player 1's command: a game over reloads the map and revives player 2.
    if (twoPlayerMode && player2.life < 0.0)
        gameFlow(FLOW_PLAYER2_DIED);
}

void updateFrame()
{
    // Between rounds the arena stands still: only the keys and the round-end screen's own time go on.
    if (betweenRounds()) {
        processKeys();
        roundScreenStep();
        if (postRedisplay)
            postRedisplay();
        return;
    }
    // The computer decides before the keys are read, like a player whose keys are already down.
    if (computerPlays)
        thinkComputer();
    // In battle each computer seat says what its player holds, in seat order.
    if (battleMode)
        for (int seat = 0; seat < SEAT_COUNT; ++seat)
            if (battleSetup.seats[seat] >= SEAT_COMPUTER && battleSetup.seats[seat] < SEAT_COMPUTER + STRENGTH_COUNT)
                seatInput[seat] = thinkComputerSeat(seat);
    processKeys();
    Actor* players[SEAT_COUNT];
    int count = playersInPlay(players);
    for (int i = 0; i < count; ++i)
        stepActor(*players[i]);
    walkingSounds();
    enemyChatter();
    exitState();
    cameraAndLevelEnd();
    deaths();
    // Map loads happen only above this line: the passes below walk the lists.
    crumbledBlockPass();
    bombPass();
    flamePass();
    enemyPass();
    powerUpPass();
    if (postRedisplay)
        postRedisplay();
}
