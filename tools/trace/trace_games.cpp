// The scripted games of the equivalence trace: a private generator presses the keys, a hand-driven clock steps.
#include "sound/samples.h"
#include "trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "clock/clock.h"
#include "input/keys.h"
#include "sim/drawn_frame.h"
#include "sim/frame_steps.h"
#include "sim/fresh_start.h"
#include "trace_sound.h"
#include "world/camera.h"
#include "world/flow.h"
#include "world/random.h"
#include "world/state_hash.h"
#include "world/world.h"

namespace fs = std::filesystem;

const char* traceGameName(int game)
{
    static const char* names[TRACE_GAME_COUNT] = {"one player", "two players", "crowded maze"};
    return game >= 0 && game < TRACE_GAME_COUNT ? names[game] : "?";
}

// The script's own generator (splitmix64), so the game's draws stay exactly the game's.
static uint64_t scriptState;

static unsigned scriptDraw(unsigned n)
{
    uint64_t z = (scriptState += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return (unsigned)(z % n);
}

// Every global of the game as a fresh process has it, the players holding ids 1 and 2.
static void freshProcess()
{
    // Its "Clearing Level" line has always opened each game's console, so console hashes stay comparable.
    clearLevel();
    freshStart();
    useHandClock();
    resetSoundTrace();
    startSound();
}

// One frame as the game runs it: the clock steps (not while paused), the update in steps, the drawn frame's timers.
static void runFrame(double delta)
{
    stepHandClock(delta);
    updateDrawnFrame();
    drawnFrameTimers();
}

// A player's hands: four direction keys held for a while, a bomb key now and then, rarely the detonator.
struct Pilot {
    int directions[4];  // special codes (player 1) or characters (player 2)
    bool special;
    unsigned char bombKey;
    unsigned char detonateKey;
    int holdFrames;
    int bombFrames;
};

static void setKey(const Pilot& pilot, int key, bool down)
{
    if (pilot.special)
        down ? specialDown(key, 0, 0) : specialUp(key, 0, 0);
    else
        down ? keyDown((unsigned char)key, 0, 0) : keyUp((unsigned char)key, 0, 0);
}

static void steer(Pilot& pilot, int bombOdds)
{
    if (--pilot.holdFrames <= 0) {
        static const unsigned choices[10] = {0, 1, 2, 4, 8, 1 | 4, 1 | 8, 2 | 4, 2 | 8, 16};
        unsigned bits = choices[scriptDraw(10)];
        if (bits == 16)
            bits = scriptDraw(16);  // any mix, opposite keys included
        for (int i = 0; i < 4; ++i)
            setKey(pilot, pilot.directions[i], bits & (1u << i));
        pilot.holdFrames = 3 + (int)scriptDraw(40);
    }
    if (pilot.bombFrames > 0 && --pilot.bombFrames == 0)
        keyUp(pilot.bombKey, 0, 0);
    if (pilot.bombFrames == 0 && scriptDraw(bombOdds) == 0) {
        keyDown(pilot.bombKey, 0, 0);
        pilot.bombFrames = 1 + (int)scriptDraw(3);
    }
    keyUp(pilot.detonateKey, 0, 0);
    if (scriptDraw(150) == 0)
        keyDown(pilot.detonateKey, 0, 0);
}

// The command keys: continue when paused, and rarely everything else but Escape.
static void commands(bool twoPlayers)
{
    keyUp('f', 0, 0);
    if (clockPaused) {
        if (scriptDraw(6) == 0)
            keyDown(' ', 0, 0);
        return;
    }
    struct Rare {
        int key;
        bool special;
        unsigned odds;
    };
    const Rare rare[] = {
        {' ', false, 3000},         {KEY_PAGE_UP, true, 2500},   {KEY_PAGE_DOWN, true, 6000},
        {'R', false, 5000},         {KEY_F1, true, 7000},        {KEY_HOME, true, 9000},
        {'+', false, 2000},         {'-', false, 2000},          {'.', false, 4000},
        {',', false, 4000},         {'f', false, 1500},          {twoPlayers ? '2' : '1', false, 8000},
    };
    for (const Rare& r : rare) {
        if (scriptDraw(r.odds) != 0)
            continue;
        if (r.special)
            specialDown(r.key, 0, 0);
        else
            keyDown((unsigned char)r.key, 0, 0);
    }
}

// Border walls, a pillar on every even cell, then blocks, power-ups, one exit and enemies on a third of the rest.
static std::string crowdedMaze(int size, unsigned seed)
{
    int middle = size / 2 | 1;
    scriptState = seed;
    std::string text;
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            char cell = ' ';
            unsigned d = scriptDraw(100);
            if (r == 0 || c == 0 || r == size - 1 || c == size - 1 || (r % 2 == 0 && c % 2 == 0))
                cell = 'W';
            else if (r == 1 && c == 1)
                cell = 'P';
            else if (r == middle && c == middle)
                cell = 'X';
            else if (r <= 2 && c <= 4)
                cell = ' ';  // room to step off the first bomb
            else if (d < 15)
                cell = 'B';
            else if (d < 18)
                cell = "0123456789+-"[scriptDraw(12)];
            else if (d < 52)
                cell = 'E';
            text += cell;
        }
        text += '\n';
    }
    return text;
}

static void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A scratch folder with maps/: copies of the shipped maps, or two crowded mazes.
static fs::path prepareFolder(int game, const std::string& mapsDir, int mazeSize)
{
    char pattern[] = "/tmp/kabumi-trace-XXXXXX";
    fs::path dir = mkdtemp(pattern);
    if (game == TRACE_CROWDED) {
        writeFile(dir / "maps/01.map", crowdedMaze(mazeSize, 1));
        writeFile(dir / "maps/02.map", crowdedMaze(mazeSize, 2));
        return dir;
    }
    for (int number = 1; number < 100; ++number) {
        char name[16];
        snprintf(name, sizeof name, "%.2d.map", number);
        std::ifstream in(fs::path(mapsDir) / name, std::ios::binary);
        if (!in)
            break;
        std::stringstream text;
        text << in.rdbuf();
        writeFile(dir / "maps" / name, text.str());
    }
    return dir;
}

// Bombs dropped about the crowded maze, as if by many hands, while the crowd is not too big.
static void bombers(int mazeSize)
{
    if (scriptDraw(6) != 0 || flames.size() > 400 || enemies.size() > 1500)
        return;
    int c = 1 + (int)scriptDraw(mazeSize - 2), r = 1 + (int)scriptDraw(mazeSize - 2);
    if (scriptDraw(8) == 0) {
        // On or beside the exit: its block burns away, then flames reach the exit and it spits enemies.
        static const int around[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        const int* step = around[scriptDraw(5)];
        c = (mazeSize / 2 | 1) + step[0];
        r = (mazeSize / 2 | 1) + step[1];
    }
    if (c % 2 == 0 && r % 2 == 0)
        return;
    double fireRad = 0.05 * (1 + scriptDraw(6));
    double fuse = 0.5 + 0.25 * scriptDraw(10);
    placeBomb(c + 0.5, r + 0.5, player1.id, fireRad, fuse, scriptDraw(5) == 0 ? 20 : 4);
}

static uint64_t hashFile(const fs::path& path, int& mapLoads)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    mapLoads = 0;
    for (size_t at = s.find("Loading Level map!"); at != std::string::npos; at = s.find("Loading Level map!", at + 1))
        ++mapLoads;
    return traceBytes(TRACE_START, s.data(), s.size());
}

TraceResult runTraceGame(int game, long frames, const std::string& mapsDir, int mazeSize)
{
    fs::path dir = prepareFolder(game, mapsDir, mazeSize);
    fs::path previous = fs::current_path();
    fs::current_path(dir);
    // The console goes to a file of its own, hashed at the end.
    fflush(stdout);
    int savedOut = dup(1);
    int console = open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(console, 1);
    close(console);

    bool twoPlayers = game == TRACE_TWO_PLAYERS;
    freshProcess();
    scriptState = 1000 + (uint64_t)game;
    twoPlayerMode = twoPlayers;
    gameFlow(FLOW_NEW_GAME);  // the start screen, waiting for Space

    Pilot one = {{KEY_RIGHT, KEY_LEFT, KEY_DOWN, KEY_UP}, true, 13, 8, 0, 0};
    Pilot two = {{'d', 'a', 's', 'w'}, false, 9, 'q', 0, 0};
    TraceResult result = {TRACE_START, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (long frame = 0; frame < frames; ++frame) {
        steer(one, game == TRACE_CROWDED ? 12 : 25);
        if (twoPlayerMode)
            steer(two, 25);
        commands(twoPlayers);
        if (game == TRACE_CROWDED && !clockPaused)
            bombers(mazeSize);
        double delta = scriptDraw(10) == 0 ? 0.004 + 0.001 * scriptDraw(47) : 1.0 / 60.0;
        runFrame(delta);
        uint64_t world = worldStateHash();
        result.trace = traceBytes(result.trace, &soundTraceHash, sizeof soundTraceHash);
        result.trace = traceBytes(result.trace, &world, sizeof world);
        result.peakEnemies = std::max(result.peakEnemies, enemies.size());
        result.peakFlames = std::max(result.peakFlames, flames.size());
        result.peakBombs = std::max(result.peakBombs, bombs.size());
        ++result.frames;
        result.runningFrames += frameDelta > 0.0;
    }
    result.soundCalls = soundTraceCalls;
    result.kills = soundTracePlays("./sounds/kill.wav");
    result.exitHits = soundTracePlays("./sounds/exitHit.wav");
    clearLevel();
    clearKeys();

    fflush(stdout);
    dup2(savedOut, 1);
    close(savedOut);
    result.console = hashFile(dir / "console.txt", result.mapLoads);
    fs::current_path(previous);
    fs::remove_all(dir);
    return result;
}
