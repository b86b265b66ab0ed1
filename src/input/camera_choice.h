// Key C's camera choice: the camera that follows the players or the one that shows the whole arena.
// Local to this machine like the volume: the rules never read it, so recordings and checksums stay the same.
#pragma once

struct CameraChoice {
    bool arenaInGames;   // one player, two players, against the computer: the following camera unless chosen
    bool arenaInBattle;  // battle starts with the arena camera
};
extern CameraChoice cameraChoice;

// Whether the drawing shows the whole arena in the mode under way.
bool arenaCameraOn();
// Key C: the other camera for the mode under way; says which on the console.
void switchCamera();
