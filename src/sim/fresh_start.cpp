// Every global of the game put back as a fresh process has it.
#include "sim/fresh_start.h"

#include "ai/opponent.h"
#include "clock/clock.h"
#include "input/keys.h"
#include "world/battle.h"
#include "world/camera.h"
#include "world/fire_trail.h"
#include "world/map.h"
#include "world/random.h"
#include "world/world.h"

void freshStart()
{
    // The lists and the fire marks are emptied before anything is rebuilt, so nothing from the
    // last game stays in the world.
    deleteAll(walls);
    deleteAll(blocks);
    deleteAll(bombs);
    deleteAll(flames);
    deleteAll(enemies);
    deleteAll(powerUps);
    clearFireMarks();
    // Static initialisation made player 1 first and player 2 second.
    nextActorId = 1;
    // Player 1 is rebuilt before player 2, as static initialisation did, so they get ids 1 and 2
    // again; players 3 and 4 take fixed ids, and all four keep their models.
    player1 = Actor(player1.model, 0.0, 0.0);
    player2 = Actor(player2.model, 0.0, 0.0);
    player3 = Actor(player3.model, 0.0, 0.0, PLAYER3_ID);
    player4 = Actor(player4.model, 0.0, 0.0, PLAYER4_ID);
    levelExit = Exit{0.0, 0.0, false, levelExit.model, 0.0};
    currentMap = 1;
    twoPlayerMode = false;
    clockPaused = false;
    screenState = 0;
    randomState = 1;
    // All three clock values start equal and the delta at zero, so no time has passed yet.
    frameTime = lastFrameTime = lastClockValue = 1000.0;
    frameDelta = 0.0;
    camera = Camera{-50.0, -50.0, 0, 80, 0, 0, 0, 80, -200, 0, -200, 0, 90.0};
    clearKeys();
    rateSum = 0.0;
    rateCount = 0;
    computerPlays = false;
    computerStrength = STRENGTH_NORMAL;
    resetComputer();
    cornerHelp = false;
    resetBattle();
}
