// Burst shots: the game's own drawing of a bomb's burst at chosen moments, on a hand-driven clock, as PNGs.
// Run under an X server (e.g. xvfb-run):  kabumi_burst_shots RUN_FOLDER OUT_FOLDER
// Writes burst_<ms>.png (four flames, reach 3), super_<ms>.png (twenty flames, reach 3) and
// super1_<ms>.png (twenty flames, reach 1, as at the start of a game) at moments after the explosion, then exit_covered.png and exit_open.png (the open exit at its largest pulse, under
// its block and uncovered). Every run draws the same pictures.
#include <GL/freeglut.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "png.h"
#include "assets/load_assets.h"
#include "clock/clock.h"
#include "render/render.h"
#include "sim/frame_steps.h"
#include "world/camera.h"
#include "world/flow.h"
#include "world/world.h"

namespace {

const int SIZE = 600;
const int64_t TICKS_PER_FRAME = 16667;  // microseconds: 60 frames a second
int64_t handTicks;

bool handFrequency(int64_t* ticksPerSecond)
{
    *ticksPerSecond = 1000000;
    return true;
}

int64_t handRead()
{
    return handTicks;
}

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

std::string outFolder;

void frame()
{
    handTicks += TICKS_PER_FRAME;
    updateDrawnFrame();
    display();
}

void save(const std::string& name)
{
    std::vector<unsigned char> pixels((size_t)SIZE * SIZE * 3), flipped(pixels.size());
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, SIZE, SIZE, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    for (int row = 0; row < SIZE; ++row)
        std::copy(pixels.begin() + (size_t)row * SIZE * 3, pixels.begin() + (size_t)(row + 1) * SIZE * 3,
                  flipped.begin() + (size_t)(SIZE - 1 - row) * SIZE * 3);
    std::string path = outFolder + "/" + name + ".png";
    if (!writePng(path, SIZE, SIZE, flipped.data())) {
        printf("burst shots: cannot write %s\n", path.c_str());
        exit(1);
    }
    printf("wrote %s\n", path.c_str());
}

// One bomb in the middle of the yard, set off at once; pictures at the given milliseconds after it bursts.
void burst(const char* name, int flameCount, double flameLife)
{
    gameFlow(FLOW_RESTART);
    gameFlow(FLOW_CONTINUE);
    for (int i = 0; i < 150; ++i)  // past the player's blinking start
        frame();
    player1.powerFlags |= POWER_GOD;  // the player watches from where he started
    placeBomb(6.5, 4.5, player1.id, flameLife, 0.0, flameCount);
    bombs.back()->fuse = 0.0;
    frame();  // the drawn frame takes the fuse below zero
    frame();  // the bomb pass sets it off
    const int moments[] = {50, 150, 300, 450};
    int elapsed = 0;
    for (int ms : moments) {
        while (elapsed + 17 <= ms) {
            frame();
            elapsed += 17;
        }
        save(std::string(name) + "_" + std::to_string(ms));
    }
}

// The open exit at its largest pulse, still under its block and then with the block gone.
void openExit()
{
    gameFlow(FLOW_RESTART);
    gameFlow(FLOW_CONTINUE);
    camera.targetX = levelExit.x;
    for (int i = 0; i < 150; ++i)
        frame();
    // Frames until the pulse's sine is near its top: the exit is then twice as wide.
    while (!levelExit.open || std::sin(levelExit.pulse + 1.0 / 6.0) < 0.99)
        frame();
    save("exit_covered");
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
        if ((*it)->x == levelExit.x && (*it)->z == levelExit.z) {
            delete *it;
            blocks.erase(it);
            break;
        }
    frame();
    while (std::sin(levelExit.pulse + 1.0 / 6.0) < 0.99)
        frame();
    save("exit_open");
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    if (argc != 3) {
        printf("usage: kabumi_burst_shots RUN_FOLDER OUT_FOLDER\n");
        return 2;
    }
    outFolder = std::filesystem::absolute(argv[2]).string();
    std::filesystem::create_directories(outFolder);
    // A scratch run folder: the game's models, pictures and sounds, and the yard as map 01.
    std::string run = std::filesystem::absolute(argv[1]).string();
    std::string scratch = (std::filesystem::temp_directory_path() / ("kabumi_burst_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(scratch + "/maps");
    for (const char* part : {"models", "textures", "sounds"})
        std::filesystem::create_directory_symlink(run + "/" + part, scratch + "/" + part);
    std::ofstream(scratch + "/maps/01.map") << yard;
    if (chdir(scratch.c_str()) != 0)
        return 1;

    // One buffer: the swap at the end of a frame leaves the picture where it can be read back.
    glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE | GLUT_DEPTH);
    glutInitWindowSize(SIZE, SIZE);
    glutCreateWindow("kabumi burst shots");
    glutDisplayFunc([] {});
    for (int i = 0; i < 20; ++i)  // let the window appear before the first picture is read back
        glutMainLoopEvent();
    clockCounter = ClockCounter{handFrequency, handRead};
    loadAssets();
    camera.distance = camera.distanceBase = -120;  // a little nearer, as the screenshots of the game are
    burst("burst", 4, 0.15);
    burst("super", 20, 0.15);
    burst("super1", 20, 0.05);
    openExit();
    std::filesystem::remove_all(scratch);
    return 0;
}
