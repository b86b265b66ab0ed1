// Frame trace: scripted headless games on every shipped map, each frame's records, draws and sounds hashed.
//
//   kabumi_frame_trace MAP_DIR [--frames]
//
// Prints one line per game (map, players, frame length) with a hash of everything each frame left
// behind: every record of every list, both players, the exit, the flags, the clock, the generator's
// state, every sound call and, at the end, the whole console. Two builds that print the same lines played
// the same games. --frames also prints the running hash after every frame (on stderr), to find where two
// builds part.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "input/keys.h"
#include "support/driver.h"
#include "support/sound_recorder.h"
#include "support/world_fixture.h"
#include "support/world_hash.h"
#include "world/random.h"
#include "world/world.h"

namespace {

// The script's own dice, apart from the game's generator.
struct Dice {
    uint32_t state;
    int roll(int sides)
    {
        state = state * 1664525u + 1013904223u;
        return (int)((state >> 8) % (uint32_t)sides);
    }
};

struct Controls {
    int right, left, down, up;
    bool special;
    unsigned char drop, detonate;
};
const Controls ONE = {KEY_RIGHT, KEY_LEFT, KEY_DOWN, KEY_UP, true, 13, 8};
const Controls TWO = {'d', 'a', 's', 'w', false, 9, 'q'};

void setHeld(const Controls& c, int key, bool held)
{
    if (c.special)
        held ? holdSpecial(key) : releaseSpecial(key);
    else
        held ? holdKey((unsigned char)key) : releaseKey((unsigned char)key);
}

// A new choice of held keys: one of nine walking directions, now and then a bomb or the detonator.
void choose(const Controls& c, Dice& dice)
{
    int dir = dice.roll(9);
    int keysOf[9][2] = {{0, 0}, {c.right, 0}, {c.left, 0}, {c.down, 0}, {c.up, 0},
                        {c.right, c.down}, {c.right, c.up}, {c.left, c.down}, {c.left, c.up}};
    for (int key : {c.right, c.left, c.down, c.up})
        setHeld(c, key, key == keysOf[dir][0] || key == keysOf[dir][1]);
    dice.roll(4) == 0 ? holdKey(c.drop) : releaseKey(c.drop);
    dice.roll(10) == 0 ? holdKey(c.detonate) : releaseKey(c.detonate);
}

struct Run {
    std::string map;
    bool two;
    const char* name;
    double delta;  // 0: frames of varying length up to 1/60 s
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Plays about 90 seconds of game time; the held keys change every 0.3 s of it.
void play(const Run& run, bool perFrame)
{
    std::string mapText = readFile(run.map);
    // Ids only grow in the game: start every game's count afresh so earlier games leave no mark.
    nextActorId = 3;
    startPlay(mapText.c_str(), run.two);
    Dice dice{(uint32_t)mapText.size() * 2654435761u + (run.two ? 7u : 0u)};
    Dice lengths{12345u};
    WorldHash h;
    int frames = 0;
    double played = 0.0, nextChoice = 0.0;
    int explosions = 0;
    ConsoleCapture console;
    while (played < 90.0) {
        double delta = run.delta > 0.0 ? run.delta : (1 + lengths.roll(1000)) / 60000.0;
        if (played >= nextChoice) {
            nextChoice += 0.3;
            if (screenState != SCREEN_NONE) {
                clearKeys();
                holdKey(' ');
            } else {
                releaseKey(' ');
                choose(ONE, dice);
                if (run.two)
                    choose(TWO, dice);
            }
        }
        runFrame(delta);
        played += delta;
        ++frames;
        explosions += hashWorld(h);
        if (perFrame)
            fprintf(stderr, "%d %016llx\n", frames, (unsigned long long)h.value);
    }
    clearKeys();
    std::string text = console.text();
    h.text(text);
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    const char* slash = strrchr(run.map.c_str(), '/');
    printf("%s %s %-6s frames %5d bursts %3d lines %4d map %2d random %08x hash %016llx\n",
           slash ? slash + 1 : run.map.c_str(), run.two ? "two" : "one", run.name, frames, explosions, lines,
           currentMap, randomState, (unsigned long long)h.value);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s MAP_DIR [--frames]\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    bool perFrame = argc > 2 && strcmp(argv[2], "--frames") == 0;
    // Level changes read ./maps/NN.map: play from the folder above the maps.
    std::string parent = dir + "/..";
    if (chdir(parent.c_str()) != 0) {
        perror(parent.c_str());
        return 1;
    }
    const struct {
        const char* name;
        double delta;
    } rates[] = {{"1/60", 1.0 / 60.0}, {"1/75", 1.0 / 75.0}, {"1/100", 1.0 / 100.0},
                 {"1/144", 1.0 / 144.0}, {"1/240", 1.0 / 240.0}, {"varied", 0.0},
                 {"1/45", 1.0 / 45.0}, {"1/30", 1.0 / 30.0}, {"1/20", 1.0 / 20.0}};
    for (int number = 1;; ++number) {
        char path[64];
        snprintf(path, sizeof path, "maps/%.2d.map", number);
        if (access(path, R_OK) != 0)
            break;
        for (bool two : {false, true})
            for (const auto& rate : rates)
                play(Run{path, two, rate.name, rate.delta}, perFrame);
    }
    return 0;
}
