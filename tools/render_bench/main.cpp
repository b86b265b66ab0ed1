// Render benchmark: loads the assets as the game does, plays the scripted game at a fixed 1/60 s step,
// and checksums every frame read back before its swap. Under callgrind, collect benchDraw and benchSwap.
// Usage (under an X server): kabumi_render_bench RUN_FOLDER [--map FILE | --battle N] [--frames N] [--list FILE]
//                            [--png N FILE] [--measure-from N] [--window WIDTHxHEIGHT] [--camera follow|arena]
//                            [--players 1|2|computer]
// --camera arena draws the same frames through the camera that shows the whole arena (key C). --battle N plays
// a battle on arena N with the first setup: player 1 on the script's keys against three computers at normal.
// --players 2 adds a second player who stands still, --players computer the computer at normal in his place.
#include <GL/freeglut.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ai/opponent.h"
#include "assets/load_assets.h"
#include "input/camera_choice.h"
#include "png.h"
#include "render/render.h"
#include "script.h"
#include "clock/clock.h"
#include "render/window.h"
#include "sim/frame_steps.h"
#include "world/battle.h"
#include "world/flow.h"
#include "world/map.h"
#include "world/state_hash.h"
#include "world/world.h"

namespace {

struct Options {
    std::string runFolder = ".";
    std::string mapPath;  // empty: map 01 as a new game loads it
    int frames = scriptFrames;
    std::string listPath;
    int pngFrame = -1;
    std::string pngPath;
    int measureFrom = 0;
    bool arenaCamera = false;
    int battleArena = 0;  // 0: no battle
    std::string players = "1";
};
Options options;

// The clock counts whole frames: one tick is the fixed step.
int64_t ticks = 0;

bool frameRate(int64_t* ticksPerSecond)
{
    *ticksPerSecond = 60;
    return true;
}

int64_t readTicks()
{
    return ticks;
}

// A path given on the command line, made absolute before the benchmark moves into the run folder.
std::string absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char here[4096];
    if (!getcwd(here, sizeof here))
        return path;
    return std::string(here) + "/" + path;
}

void usage()
{
    printf("usage: kabumi_render_bench RUN_FOLDER [--map FILE | --battle N] [--frames N] [--list FILE] [--png N FILE]\n"
           "       [--measure-from N] [--window WIDTHxHEIGHT] [--camera follow|arena] [--players 1|2|computer]\n");
    exit(2);
}

void parseOptions(int argc, char** argv)
{
    if (argc < 2)
        usage();
    options.runFolder = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--map" && hasValue) {
            options.mapPath = absolute(argv[++i]);
        } else if (arg == "--battle" && hasValue) {
            options.battleArena = atoi(argv[++i]);
            if (options.battleArena <= 0)
                usage();
        } else if (arg == "--players" && hasValue) {
            options.players = argv[++i];
            if (options.players != "1" && options.players != "2" && options.players != "computer")
                usage();
        } else if (arg == "--frames" && hasValue) {
            options.frames = atoi(argv[++i]);
            if (options.frames <= 0)
                usage();
        } else if (arg == "--measure-from" && hasValue) {
            options.measureFrom = atoi(argv[++i]);
            if (options.measureFrom < 0)
                usage();
        } else if (arg == "--window" && hasValue) {
            if (sscanf(argv[++i], "%dx%d", &windowWidth, &windowHeight) != 2 || windowWidth < 1 || windowHeight < 1)
                usage();
        } else if (arg == "--camera" && hasValue) {
            std::string which = argv[++i];
            if (which != "arena" && which != "follow")
                usage();
            options.arenaCamera = which == "arena";
        } else if (arg == "--list" && hasValue) {
            options.listPath = absolute(argv[++i]);
        } else if (arg == "--png" && i + 2 < argc) {
            options.pngFrame = atoi(argv[++i]);
            options.pngPath = absolute(argv[++i]);
        } else {
            usage();
        }
    }
    if (options.battleArena > 0 && (!options.mapPath.empty() || options.players != "1"))
        usage();
}

// The cost of a drawn frame as the game pays it: the update, both passes, and the rasteriser's work.
void drawnFrame()
{
    updateDrawnFrame();
    drawFrame();
    glFinish();
}

void swapFrame()
{
    glutSwapBuffers();
    // The game steps its clock right after the swap; here a step is always one tick.
    ++ticks;
    stepFrameClock();
}

// callgrind collects inside benchDraw and benchSwap only; frames before --measure-from go through the
// warm-up pair, so the one-time compiling of llvmpipe's shaders can be left out of the count.
__attribute__((noinline)) void benchDraw()
{
    drawnFrame();
}

__attribute__((noinline)) void benchSwap()
{
    swapFrame();
}

__attribute__((noinline)) void warmupDraw()
{
    drawnFrame();
}

__attribute__((noinline)) void warmupSwap()
{
    swapFrame();
}

// A 64-bit hash of every byte of the window (BGRA, bottom row first).
uint64_t checksum(const std::vector<unsigned char>& pixels)
{
    uint64_t h = 0xcbf29ce484222325ull;
    size_t words = pixels.size() / 8;
    const unsigned char* p = pixels.data();
    for (size_t i = 0; i < words; ++i) {
        uint64_t w;
        memcpy(&w, p + i * 8, 8);
        h = (h ^ w) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    for (size_t i = words * 8; i < pixels.size(); ++i)
        h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

// The square the game's view is drawn in, cut out of the window's pixels. Its checksum compares two builds at
// the same window size, whatever the bars beside the view hold. It does not prove that a non-square window shows
// what a square one does: llvmpipe rasterises the view at the bars' offset and rounds a few edge pixels
// otherwise (174 of the 360,000 differ in frame 199 at 800x600, 277 at 600x800).
std::vector<unsigned char> viewPixels(const std::vector<unsigned char>& window)
{
    Viewport view = squareViewport(windowWidth, windowHeight);
    std::vector<unsigned char> square;
    square.reserve((size_t)view.size * view.size * 4);
    for (int row = view.y; row < view.y + view.size; ++row) {
        const unsigned char* start = &window[((size_t)row * windowWidth + view.x) * 4];
        square.insert(square.end(), start, start + (size_t)view.size * 4);
    }
    return square;
}

std::vector<unsigned char> readWindow()
{
    std::vector<unsigned char> pixels((size_t)windowWidth * windowHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, windowWidth, windowHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void savePng(const std::vector<unsigned char>& bgra)
{
    std::vector<unsigned char> rgb((size_t)windowWidth * windowHeight * 3);
    for (int row = 0; row < windowHeight; ++row)
        for (int col = 0; col < windowWidth; ++col) {
            const unsigned char* in = &bgra[((size_t)(windowHeight - 1 - row) * windowWidth + col) * 4];
            unsigned char* out = &rgb[((size_t)row * windowWidth + col) * 3];
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    if (!writePng(options.pngPath, windowWidth, windowHeight, rgb.data()))
        printf("render bench: cannot write %s\n", options.pngPath.c_str());
}

void run()
{
    FILE* list = nullptr;
    if (!options.listPath.empty() && !(list = fopen(options.listPath.c_str(), "w"))) {
        printf("render bench: cannot write %s\n", options.listPath.c_str());
        exit(1);
    }
    uint64_t all = 0xcbf29ce484222325ull, allViews = all, world = all;
    double drawSeconds = 0.0;
    for (int frame = 0; frame < options.frames; ++frame) {
        applyScript(frame, options.battleArena > 0);
        bool measured = frame >= options.measureFrom;
        auto start = std::chrono::steady_clock::now();
        if (measured)
            benchDraw();
        else
            warmupDraw();
        drawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The world after each frame: two runs that print the same trace drew the same frames.
        world = (world ^ worldStateHash()) * 0x100000001b3ull;
        std::vector<unsigned char> pixels = readWindow();
        uint64_t sum = checksum(pixels);
        all = (all ^ sum) * 0x100000001b3ull;
        allViews = (allViews ^ checksum(viewPixels(pixels))) * 0x100000001b3ull;
        if (list)
            fprintf(list, "frame %d %016llx\n", frame, (unsigned long long)sum);
        if (frame == options.pngFrame)
            savePng(pixels);
        start = std::chrono::steady_clock::now();
        if (measured)
            benchSwap();
        else
            warmupSwap();
        drawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if ((frame + 1) % 100 == 0)
            fprintf(stderr, "render bench: %d of %d frames\n", frame + 1, options.frames);
    }
    if (list)
        fclose(list);
    if (options.battleArena > 0)
        printf("render bench: battle on arena %.2d, seats in play %d, window %dx%d, %s camera\n", options.battleArena,
               filledSeats(), windowWidth, windowHeight, options.arenaCamera ? "arena" : "following");
    else
            printf("render bench: map %s, %s, window %dx%d, %s camera\n",
               options.mapPath.empty() ? "01" : options.mapPath.c_str(),
               computerPlays ? "against the computer" : twoPlayerMode ? "two players" : "one player", windowWidth,
               windowHeight, options.arenaCamera ? "arena" : "following");
    printf("frames: %d\nchecksum: %016llx\n", options.frames, (unsigned long long)all);
    printf("view checksum: %016llx (the square view alone)\n", (unsigned long long)allViews);
    printf("world trace: %016llx (every frame's world; the same under either camera)\n", (unsigned long long)world);
    printf("measured frames: %d (from frame %d)\n", std::max(0, options.frames - options.measureFrom),
           options.measureFrom);
    printf("draw time: %.1f ms a frame (wall clock: it swings with the machine's load)\n",
           drawSeconds * 1000.0 / options.frames);
    printf("end: player1 %.2f %.2f lives %d, blocks %zu, bombs %zu, flames %zu, enemies %zu, power-ups %zu\n",
           player1.x, player1.z, player1.lives, blocks.size(), bombs.size(), flames.size(), enemies.size(),
           powerUps.size());
    if (options.battleArena > 0)
        printf("battle: round %d, seats standing %d %d %d %d, hurry-up %s\n", battleScore.round,
               battleScore.standing[0], battleScore.standing[1], battleScore.standing[2], battleScore.standing[3],
               battleScore.hurry ? "on" : "not yet");
}

void benchDisplay()
{
    run();
    exit(0);
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    parseOptions(argc, argv);
    if (chdir(options.runFolder.c_str()) != 0) {
        printf("render bench: no run folder %s\n", options.runFolder.c_str());
        return 1;
    }
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("kabumi render bench");
    glutReshapeFunc(reshape);
    glutDisplayFunc(benchDisplay);

    clockCounter = ClockCounter{frameRate, readTicks};
    loadAssets();
    cameraChoice.arenaInGames = options.arenaCamera;
    cameraChoice.arenaInBattle = options.arenaCamera;
    battleSetup.arena = options.battleArena;
    if (options.battleArena > arenaCount) {
        printf("render bench: no arena %d (%d found in arenas/)\n", options.battleArena, arenaCount);
        return 1;
    }
    // As keys 2 and 3 set the game up, before the map puts the players on it.
    twoPlayerMode = options.players != "1";
    computerPlays = options.players == "computer";
    if (twoPlayerMode) {
        resetComputer();
        gameFlow(FLOW_NEW_GAME);
    }
    if (!options.mapPath.empty() && !loadMap(options.mapPath.c_str())) {
        printf("render bench: cannot read the map %s\n", options.mapPath.c_str());
        return 1;
    }
    glutMainLoop();
    return 0;
}
