// Key C's camera choice, kept apart for battle and for the other modes.
#include "input/camera_choice.h"

#include <cstdio>

#include "world/battle.h"

CameraChoice cameraChoice = {false, true};

bool arenaCameraOn()
{
    return battleMode ? cameraChoice.arenaInBattle : cameraChoice.arenaInGames;
}

void switchCamera()
{
    bool& choice = battleMode ? cameraChoice.arenaInBattle : cameraChoice.arenaInGames;
    choice = !choice;
    printf("Camera:%s\n", choice ? "arena" : "follow");
}
