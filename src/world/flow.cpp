// Game flow: the one place where the game changes level or phase, with its console lines and jingles.
#include "world/flow.h"

#include <cstdio>

#include "clock/clock.h"
#include "sound/samples.h"
#include "sound/sound.h"
#include "world/battle.h"
#include "world/map.h"
#include "world/world.h"

// What survives a map change for each player; loading a map resets the rest.
struct CarriedOver {
    double fireRad;
    int bombLimit;
    int lives;
    unsigned powerFlags;
};

static CarriedOver carry(const Actor& player)
{
    return {player.fireRad, player.bombLimit, player.lives, player.powerFlags};
}

static void restore(Actor& player, const CarriedOver& kept)
{
    player.fireRad = kept.fireRad;
    player.bombLimit = kept.bombLimit;
    player.lives = kept.lives;
    player.powerFlags = kept.powerFlags;
}

static int loadMapNumber(int number)
{
    char path[64];
    mapPath(path, sizeof path, number);
    return loadMap(path);
}

static void newGame()
{
    CarriedOver kept1 = carry(player1), kept2 = carry(player2);
    currentMap = 1;
    player1.lives = 3;
    player2.lives = 3;
    if (!loadMapNumber(currentMap)) {
        printf("There is not a 01.map file\n");
    } else {
        gameFlow(FLOW_WAIT);
        screenState = SCREEN_START;
    }
    if (twoPlayerMode) {
        restore(player1, kept1);
        restore(player2, kept2);
    }
    soundPlay(CHANNEL_RESTART, restartSound);
}

static void nextLevel()
{
    CarriedOver kept1 = carry(player1);
    currentMap++;
    if (!loadMapNumber(currentMap)) {
        levelExit.x = -1000000.0;
        levelExit.z = -1000000.0;
        printf("There are not any more maps!\nYou finished them all.\nWELL DONE!");
        gameFlow(FLOW_ALL_DONE);
        return;
    }
    gameFlow(FLOW_WAIT);
    screenState = SCREEN_PROGRESS;
    kept1.powerFlags &= ~(unsigned)POWER_GOD;
    restore(player1, kept1);
    soundPlay(CHANNEL_PROGRESS, progressSound);
}

static void restartMap()
{
    if (!loadMapNumber(currentMap))
        printf("Something is going Wrong!\n");
    player1.lives = 3;
    player2.lives = 3;
    soundPlay(CHANNEL_RESTART, restartSound);
}

// Steps to the neighbouring map; when there is none the map in use is loaded again.
static void stepMap(int step, const char* missing)
{
    CarriedOver kept1 = carry(player1), kept2 = carry(player2);
    currentMap += step;
    if (!loadMapNumber(currentMap)) {
        printf("%s", missing);
        currentMap -= step;
        gameFlow(FLOW_RESTART);
        soundPlay(CHANNEL_ERROR, errorSound);
    }
    restore(player1, kept1);
    restore(player2, kept2);
}

static void allDone()
{
    printf("WELL DONE PLAYER 1!\n");
    gameFlow(FLOW_NEW_GAME);
    screenState = SCREEN_FINISH;
}

// Puts the player back on his start cell and sets off every bomb he left behind.
static void respawn(Actor& player, int lives)
{
    player.x = player.spawnX;
    player.z = player.spawnZ;
    player.lives = lives - 1;
    player.powerFlags = 0;
    player.life = 3.0;
    for (Bomb* bomb : bombs)
        if (bomb->owner == player.id)
            bomb->fuse = 0.0;
}

// A death with lives left respawns; without, player 1 alone starts over, and a two-player map restarts.
static void playerDied(Actor& player, const char* gameOverLine, int gameOverScreen)
{
    int lives = player.lives;
    if (lives > 0) {
        respawn(player, lives);
    } else if (&player == &player1 && !twoPlayerMode) {
        printf("GAME OVER!\n");
        gameFlow(FLOW_NEW_GAME);
        gameFlow(FLOW_WAIT);
        screenState = SCREEN_GAME_OVER;
    } else {
        printf("%s", gameOverLine);
        // Against the computer the other one has won the match: named on the console and for the banner.
        if (computerPlays) {
            versusWinner = &player == &player1 ? 2 : 1;
            if (versusWinner == 1)
                printf("Match over: player 1 wins against the computer\n");
            else
                printf("Match over: the computer wins against player 1\n");
        }
        gameFlow(FLOW_RESTART);
        gameFlow(FLOW_WAIT);
        screenState = gameOverScreen;
    }
}

static void waitForSpace()
{
    printf("PRESS SPACEBAR TO CONTINUE\n");
    clockPaused = true;
    screenState = SCREEN_PAUSE;
}

static void continueGame()
{
    versusWinner = 0;
    clockPaused = false;
    screenState = SCREEN_NONE;
    resetFrameStep();
}

static void toggleInfo()
{
    if (screenState == SCREEN_INFO) {
        screenState = SCREEN_NONE;
        gameFlow(FLOW_CONTINUE);
    } else {
        gameFlow(FLOW_WAIT);
        screenState = SCREEN_INFO;
    }
}

void gameFlow(int command)
{
    switch (command) {
    case FLOW_NEW_GAME: newGame(); break;
    case FLOW_NEXT_LEVEL: nextLevel(); break;
    case FLOW_RESTART: restartMap(); break;
    case FLOW_NEXT_MAP: stepMap(+1, "There is not a next map. MAKE ONE!\n"); break;
    case FLOW_PREVIOUS_MAP: stepMap(-1, "There is not a previous map!\n"); break;
    case FLOW_ALL_DONE: allDone(); break;
    case FLOW_PLAYER1_DIED: playerDied(player1, "Palyer 1 Died! GAME OVER!\n", SCREEN_P1_DIE); break;
    case FLOW_PLAYER2_DIED: playerDied(player2, "Palyer 2 Died! GAME OVER!\n", SCREEN_P2_DIE); break;
    case FLOW_WAIT: waitForSpace(); break;
    case FLOW_CONTINUE: continueGame(); break;
    case FLOW_INFO: toggleInfo(); break;
    default: break;
    }
}

void beginGame()
{
    countArenas();
    initClock();
    resetFrameStep();
    gameFlow(FLOW_NEW_GAME);
}
