// Shots: the scratch run folder, the window on a hand-driven clock, frames and the pictures read back.
#include "shots.h"

#include <GL/freeglut.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "assets/load_assets.h"
#include "clock/clock.h"
#include "png.h"
#include "render/render.h"
#include "sim/frame_steps.h"

// Read by the game's clock through handRead; only shotFrame and the tools move it, so the drawn
// moments do not depend on the wall clock.
int64_t handTicks;

namespace {

// 1,000,000 / 60 is 16,666.67, rounded up, so 60 frames move the clock on 1,000,020 microseconds,
// 20 more than a second.
const int64_t TICKS_PER_FRAME = 16667;  // microseconds: 60 frames a second
std::string toolName, outFolder, scratch;

// Microseconds a second, the unit handTicks counts in, so the clock reads TICKS_PER_FRAME as 1/60
// s.
bool handFrequency(int64_t* ticksPerSecond)
{
    *ticksPerSecond = 1000000;
    return true;
}

int64_t handRead()
{
    return handTicks;
}

}  // namespace

int openShots(int argc, char** argv, const char* name, const char* mapText)
{
    toolName = name;
    glutInit(&argc, argv);
    if (argc != 3) {
        printf("usage: kabumi_%s_shots RUN_FOLDER OUT_FOLDER\n", name);
        return 2;
    }
    // Both folders are made absolute before the chdir into the scratch folder, so they still
    // resolve afterwards.
    outFolder = std::filesystem::absolute(argv[2]).string();
    std::filesystem::create_directories(outFolder);
    std::string run = std::filesystem::absolute(argv[1]).string();
    // The process id in the name keeps two tools running at once out of each other's scratch
    // folder.
    scratch = (std::filesystem::temp_directory_path() / ("kabumi_" + toolName + "_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(scratch + "/maps");
    // Links, not copies; the map is the only file written, so map 01 is mapText.
    for (const char* part : {"models", "textures", "sounds"})
        std::filesystem::create_directory_symlink(run + "/" + part, scratch + "/" + part);
    std::ofstream(scratch + "/maps/01.map") << mapText;
    if (chdir(scratch.c_str()) != 0)
        return 1;

    // One buffer: the swap at the end of a frame leaves the picture where it can be read back.
    glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE | GLUT_DEPTH);
    glutInitWindowSize(SHOT_SIZE, SHOT_SIZE);
    glutCreateWindow(("kabumi " + toolName + " shots").c_str());
    glutDisplayFunc([] {});
    for (int i = 0; i < 20; ++i)  // let the window appear before the first picture is read back
        glutMainLoopEvent();
    clockCounter = ClockCounter{handFrequency, handRead};
    loadAssets();
    return 0;
}

void closeShots()
{
    // remove_all removes the links themselves and does not follow them into the run folder.
    std::filesystem::remove_all(scratch);
}

void shotFrame()
{
    // The clock moves on before the update, so the update reads a clock one frame later.
    handTicks += TICKS_PER_FRAME;
    updateDrawnFrame();
    display();
}

void saveShot(const std::string& name)
{
    std::vector<unsigned char> pixels((size_t)SHOT_SIZE * SHOT_SIZE * 3), flipped(pixels.size());
    // The drawing must be finished before the front buffer is read.
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, SHOT_SIZE, SHOT_SIZE, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL gives the bottom row first and the PNG wants the top row first, so row 0 goes to row
    // 599.
    for (int row = 0; row < SHOT_SIZE; ++row)
        std::copy(pixels.begin() + (size_t)row * SHOT_SIZE * 3, pixels.begin() + (size_t)(row + 1) * SHOT_SIZE * 3,
                  flipped.begin() + (size_t)(SHOT_SIZE - 1 - row) * SHOT_SIZE * 3);
    std::string path = outFolder + "/" + name + ".png";
    if (!writePng(path, SHOT_SIZE, SHOT_SIZE, flipped.data())) {
        printf("%s shots: cannot write %s\n", toolName.c_str(), path.c_str());
        exit(1);
    }
    printf("wrote %s\n", path.c_str());
}
