// Burst shots: the game's own drawing of a bomb's burst at chosen moments, on a hand-driven clock, as PNGs.
// Run under an X server (e.g. xvfb-run):  kabumi_burst_shots RUN_FOLDER OUT_FOLDER
// Writes burst_<ms>.png (four flames, reach 3), super_<ms>.png (twenty flames, reach 3) and
// super1_<ms>.png (twenty flames, reach 1, as at the start of a game) at moments after the explosion, then exit_covered.png and exit_open.png (the open exit at its largest pulse, under
// its block and uncovered). Every run draws the same pictures.
#include <cmath>
#include <string>

#include "shots.h"
#include "world/camera.h"
#include "world/flow.h"
#include "world/world.h"

namespace {

// An open yard with a few blocks; the bomb goes off at (6.5, 4.5), three cells from the block on its right.
const char* const yard =
    "WWWWWWWWWWWWW\n"
    "W           W\n"
    "W B       B W\n"
    "W           W\n"
    "W        B  W\n"
    "W           W\n"
    "W   P       W\n"
    "W           W\n"
    "W B       X W\n"
    "W           W\n"
    "WWWWWWWWWWWWW\n";

// One bomb in the middle of the yard, set off at once; pictures at the given milliseconds after it bursts.
void burst(const char* name, int flameCount, double flameLife)
{
    gameFlow(FLOW_RESTART);
    gameFlow(FLOW_CONTINUE);
    for (int i = 0; i < 150; ++i)  // past the player's blinking start
        shotFrame();
    player1.powerFlags |= POWER_GOD;  // the player watches from where he started
    placeBomb(6.5, 4.5, player1.id, flameLife, 0.0, flameCount);
    bombs.back()->fuse = 0.0;
    shotFrame();  // the drawn frame takes the fuse below zero
    shotFrame();  // the bomb pass sets it off
    const int moments[] = {50, 150, 300, 450};
    int elapsed = 0;
    for (int ms : moments) {
        while (elapsed + 17 <= ms) {
            shotFrame();
            elapsed += 17;
        }
        saveShot(std::string(name) + "_" + std::to_string(ms));
    }
}

// The open exit at its largest pulse, still under its block and then with the block gone.
void openExit()
{
    gameFlow(FLOW_RESTART);
    gameFlow(FLOW_CONTINUE);
    camera.targetX = levelExit.x;
    for (int i = 0; i < 150; ++i)
        shotFrame();
    // Frames until the pulse's sine is near its top: the exit is then twice as wide.
    while (!levelExit.open || std::sin(levelExit.pulse + 1.0 / 6.0) < 0.99)
        shotFrame();
    saveShot("exit_covered");
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
        if ((*it)->x == levelExit.x && (*it)->z == levelExit.z) {
            delete *it;
            blocks.erase(it);
            break;
        }
    shotFrame();
    while (std::sin(levelExit.pulse + 1.0 / 6.0) < 0.99)
        shotFrame();
    saveShot("exit_open");
}

}  // namespace

int main(int argc, char** argv)
{
    if (int status = openShots(argc, argv, "burst", yard))
        return status;
    camera.distance = camera.distanceBase = -120;  // a little nearer, as the screenshots of the game are
    burst("burst", 4, 0.15);
    burst("super", 20, 0.15);
    burst("super1", 20, 0.05);
    openExit();
    closeShots();
    return 0;
}
