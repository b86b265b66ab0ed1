// Battle's flow: the one place where a match or a round begins or ends, with its console lines.
#include "world/battle_flow.h"

#include <cstdio>

#include "clock/clock.h"
#include "sound/samples.h"
#include "sound/sound.h"
#include "world/battle.h"
#include "world/flow.h"
#include "world/map.h"
#include "world/world.h"

void openBattleSetup()
{
    screenState = SCREEN_BATTLE_SETUP;
    printf("Battle setup\n");
}

void closeBattleSetup()
{
    screenState = SCREEN_START;
}

// A seat's player at the start of a round: one life, one bomb, the shortest flames, no powers.
static void seatStarts(Actor& player)
{
    player.lives = 1;
    player.life = 3.0;
    player.powerFlags = 0;
    player.bombLimit = 1;
    player.fireRad = 0.05;
    player.moveBits = 0;
    player.velX = player.velZ = 0.0;
}

static bool loadArena(int number)
{
    char path[64];
    arenaPath(path, sizeof path, number);
    return loadMap(path) == 1;
}

static void beginRound()
{
    battleScore.roundTime = 0.0;
    battleScore.hurry = false;
    battleScore.cellsFallen = 0;
    battleScore.spiralIndex = 0;
    battleScore.fallInterval = 0.0;
    battleScore.roundWinner = -1;
    battleScore.screenTime = 0.0;
    for (int seat = 0; seat < SEAT_COUNT; ++seat) {
        // A pad's or an online player's controls are written only when they change: one held across rounds still holds.
        int kind = battleSetup.seats[seat];
        bool pad = kind >= SEAT_PAD1 && kind < SEAT_COMPUTER;
        if (!pad && kind != SEAT_ONLINE)
            seatInput[seat] = ComputerInput{0, false, false};
        battleScore.standing[seat] = false;
        battleSeats[seat] = nullptr;
    }
    // Off the board until the arena's start character puts each player on it.
    const double nowhere = -1000000.0;
    for (int seat = 0; seat < SEAT_COUNT; ++seat)
        seatActor(seat).x = seatActor(seat).z = nowhere;
    if (!loadArena(battleScore.arena)) {
        printf("There is not an arena %.2d: battle needs ./arenas/01.map\n", battleScore.arena);
        soundPlay(CHANNEL_ERROR, errorSound);
        leaveBattle();
        return;
    }
    // No exit in battle: it stays out of every flame's reach.
    levelExit.x = levelExit.z = -1000000.0;
    levelExit.open = false;
    for (int seat = 0; seat < SEAT_COUNT; ++seat) {
        if (battleSetup.seats[seat] == SEAT_OFF)
            continue;
        if (seatActor(seat).x == nowhere) {
            printf("Arena %.2d has no start for player %d: seat %d sits this round out\n", battleScore.arena, seat + 1,
                   seat + 1);
            continue;
        }
        battleSeats[seat] = &seatActor(seat);
        battleScore.standing[seat] = true;
        seatStarts(seatActor(seat));
    }
    printf("Battle round %d on arena %.2d\n", battleScore.round, battleScore.arena);
    clockPaused = false;
    screenState = SCREEN_NONE;
    resetFrameStep();
    soundPlay(CHANNEL_RESTART, restartSound);
}

void startMatch()
{
    if (filledSeats() < 2) {
        soundPlay(CHANNEL_ERROR, errorSound);
        return;
    }
    battleMode = true;
    twoPlayerMode = false;
    computerPlays = false;
    battleScore.round = 1;
    for (int& wins : battleScore.wins)
        wins = 0;
    battleScore.matchWinner = -1;
    int arenas = arenaCount > 0 ? arenaCount : 1;
    battleScore.arena = battleSetup.arena > 0 && battleSetup.arena <= arenas ? battleSetup.arena : 1;
    beginRound();
}

void nextRound()
{
    battleScore.round += 1;
    if (battleSetup.arena == 0 && arenaCount > 0)
        battleScore.arena = battleScore.arena % arenaCount + 1;
    beginRound();
}

void restartRound()
{
    beginRound();
}

void finishRound(int winner)
{
    battleScore.roundWinner = winner;
    if (winner < 0) {
        printf("Round %d: a draw, nobody wins\n", battleScore.round);
    } else {
        battleScore.wins[winner] += 1;
        printf("Round %d: player %d wins\n", battleScore.round, winner + 1);
    }
    if (winner >= 0 && battleScore.wins[winner] >= battleSetup.winsToTake) {
        battleScore.matchWinner = winner;
        printf("Match over: player %d wins with %d round wins\n", winner + 1, battleSetup.winsToTake);
        clockPaused = true;
        screenState = SCREEN_MATCH_END;
        soundPlay(CHANNEL_TADA, tadaSound);
    } else {
        // The clock runs on, so the screen's few seconds are counted in the same steps as the rounds.
        battleScore.screenTime = 0.0;
        screenState = SCREEN_ROUND_END;
        soundPlay(CHANNEL_PROGRESS, progressSound);
    }
}

void endBattle()
{
    battleMode = false;
    twoPlayerMode = false;
    computerPlays = false;
    battleSeats[0] = &player1;
    battleSeats[1] = &player2;
    battleSeats[2] = battleSeats[3] = nullptr;
    for (bool& standing : battleScore.standing)
        standing = false;
    freshPlayer(player1);
    freshPlayer(player2);
}

void leaveBattle()
{
    endBattle();
    gameFlow(FLOW_NEW_GAME);
}
