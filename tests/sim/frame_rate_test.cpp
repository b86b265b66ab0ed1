// The same game at any frame rate: how far flames move between two tests, and what a bomb reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/update.h"
#include "support/driver.h"
#include "support/sound_recorder.h"
#include "world/fire_trail.h"
#include "world/world.h"

namespace {

const int RATES[] = {20, 30, 45, 60, 144};
const int SIXTY = 3;  // index of 60 in RATES

// ---- Flame travel between two tests: every update tests every flame once, then moves it ----

struct Seen {
    const Flame* flame;
    double startTime, dirX, dirZ, x, z;
};
std::vector<Seen> seen;
double longestMove = 0.0;

// Called at the end of every update: compares each flame with where the previous update left it.
void measureFlames()
{
    std::vector<Seen> now;
    for (const Flame* f : flames) {
        for (const Seen& s : seen)
            if (s.flame == f && s.startTime == f->startTime && s.dirX == f->dirX && s.dirZ == f->dirZ)
                longestMove = std::max(longestMove, std::hypot(f->x - s.x, f->z - s.z));
        now.push_back({f, f->startTime, f->dirX, f->dirZ, f->x, f->z});
    }
    seen = now;
}

// ---- What one bomb reaches ----

enum Kind { PLAYER, ENEMY, BLOCK, EXIT, OPEN_EXIT };
const char* KIND_NAMES[] = {"player", "enemy", "block", "exit under a block", "uncovered exit"};

struct Case {
    Kind kind;
    double fire;      // the bomb's flame life (fire range 1 is 0.05 s: one cell)
    int flameCount;   // 4, or 20 for a super bomb
    double dx, dz;    // where the target stands from the bomb
};

// What the bomb did to the target: hit (hurt, burnt) and, for the exit, enemies spawned.
struct Outcome {
    bool hit;
    int spawned;
    bool operator==(const Outcome& o) const { return hit == o.hit && spawned == o.spawned; }
};

std::string describe(const Outcome& o, Kind kind)
{
    if (kind == OPEN_EXIT)
        return o.spawned ? std::to_string(o.spawned) + " spawned" : "-";
    if (kind == EXIT)
        return std::string(o.hit ? "burnt" : "-") + (o.spawned ? ", " + std::to_string(o.spawned) + " spawned" : "");
    return o.hit ? "hit" : "-";
}

Outcome bombAt(const Case& c, int rate)
{
    const double bx = 20.5, bz = 20.5;
    double tx = bx + c.dx, tz = bz + c.dz;
    nextActorId = 3;
    startPlay("P\n");
    player1.life = 1.0;  // alive, not blinking
    player1.x = player1.z = 60.5;
    levelExit.x = levelExit.z = -1000.0;
    switch (c.kind) {
    case PLAYER: player1.x = tx, player1.z = tz; break;
    case ENEMY:
        addEnemy(tx, tz);
        enemies.back()->walkSpeed = 0.0;  // stands: always stopped, it only turns on the spot
        break;
    case BLOCK: addBlock(tx, tz, false); break;
    case EXIT:
        addBlock(tx, tz, true);
        levelExit.x = tx, levelExit.z = tz;
        break;
    case OPEN_EXIT: levelExit.x = tx, levelExit.z = tz; break;
    }
    // An enemy far away keeps a one-player exit shut, as on a map still being played.
    if (c.kind != ENEMY) {
        addEnemy(80.5, 80.5);
        enemies.back()->walkSpeed = 0.0;
    }
    placeBomb(bx, bz, player1.id, c.fire, -1.0, c.flameCount);
    clearSoundCalls();
    seen.clear();
    postRedisplay = measureFlames;
    int frames = 0;
    do {
        runFrame(1.0 / rate);
        ++frames;
    } while ((!flames.empty() || !bombs.empty()) && frames < 1000);
    postRedisplay = nullptr;

    Outcome o{false, 0};
    switch (c.kind) {
    case PLAYER: o.hit = player1.life != 1.0; break;
    case ENEMY: o.hit = enemies.empty() || enemies.front()->life != 1.0; break;
    case BLOCK:
    case EXIT: o.hit = blocks.empty() || blocks.front()->life != 1.0; break;
    case OPEN_EXIT: break;
    }
    o.spawned = (int)channelsPlayed("exitHit").size() * 5;
    return o;
}

// Targets along a flame's path at the distances where frame rates used to part, and off it.
const Case CASES[] = {
    {PLAYER, 0.05, 4, 1.0, 0.0},  {PLAYER, 0.05, 4, 1.5, 0.0},  {PLAYER, 0.05, 4, 1.8, 0.0},
    {PLAYER, 0.05, 4, 1.9, 0.0},  {PLAYER, 0.05, 4, 2.0, 0.0},  {PLAYER, 0.05, 4, 2.2, 0.0},
    {PLAYER, 0.05, 4, 0.0, -1.8}, {PLAYER, 0.05, 4, 1.8, 0.4},  {PLAYER, 0.05, 4, 1.0, 1.0},
    {PLAYER, 0.10, 4, 2.8, 0.0},  {PLAYER, 0.10, 4, 3.2, 0.0},  {PLAYER, 0.15, 4, 4.0, 0.0},
    {ENEMY, 0.05, 4, 1.0, 0.0},   {ENEMY, 0.05, 4, 1.5, 0.0},   {ENEMY, 0.05, 4, 1.8, 0.0},
    {ENEMY, 0.05, 4, 2.0, 0.0},   {ENEMY, 0.10, 4, 3.0, 0.0},   {ENEMY, 0.05, 4, 0.0, 2.2},
    {BLOCK, 0.05, 4, 1.0, 0.0},   {BLOCK, 0.05, 4, 2.0, 0.0},   {BLOCK, 0.10, 4, 2.0, 0.0},
    {BLOCK, 0.10, 4, 3.0, 0.0},   {BLOCK, 0.15, 4, 3.0, 0.0},   {BLOCK, 0.15, 4, 4.0, 0.0},
    {EXIT, 0.05, 4, 1.0, 0.0},    {EXIT, 0.05, 4, 2.0, 0.0},    {EXIT, 0.10, 4, 1.0, 0.0},
    {EXIT, 0.10, 4, 2.0, 0.0},    {EXIT, 0.15, 4, 3.0, 0.0},    {EXIT, 0.25, 4, 1.0, 0.0},
    {OPEN_EXIT, 0.05, 4, 1.0, 0.0}, {OPEN_EXIT, 0.05, 4, 1.8, 0.0}, {OPEN_EXIT, 0.05, 4, 2.0, 0.0},
    {PLAYER, 0.05, 20, 1.0, 1.0}, {PLAYER, 0.05, 20, 1.3, 0.6}, {ENEMY, 0.05, 20, 1.2, 1.2},
    {BLOCK, 0.05, 20, 2.0, 1.0},  {EXIT, 0.05, 20, 1.0, 1.0},   {EXIT, 0.10, 20, 2.0, 1.0},
};

TEST(FrameRate, NoFlameMovesMoreThanAThirdOfACellBetweenTwoTests)
{
    printf("%-8s %s\n", "fps", "longest flame move between two tests (cells)");
    for (int rate : RATES) {
        longestMove = 0.0;
        for (const Case& c : CASES)
            bombAt(c, rate);
        printf("%-8d %.4f\n", rate, longestMove);
        EXPECT_LE(longestMove, 1.0 / 3.0 + 1e-9) << rate << " fps";
        EXPECT_GT(longestMove, 0.0) << rate << " fps";
    }
}

TEST(FrameRate, ABombReachesTheSameAtTwentyAndThirtyAsAtSixty)
{
    printf("%-19s %-5s %-7s", "target", "fire", "at");
    for (int rate : RATES)
        printf(" %-14d", rate);
    printf("\n");
    int differences = 0;
    for (const Case& c : CASES) {
        Outcome o[5];
        for (int i = 0; i < 5; ++i)
            o[i] = bombAt(c, RATES[i]);
        char where[32];
        snprintf(where, sizeof where, "%g,%g", c.dx, c.dz);
        printf("%-19s %-5s %-7s", KIND_NAMES[c.kind],
               (std::to_string((int)std::lround(c.fire / 0.05)) + (c.flameCount == 20 ? "S" : "")).c_str(), where);
        for (int i = 0; i < 5; ++i)
            printf(" %-14s", (describe(o[i], c.kind) + (o[i] == o[SIXTY] ? "" : " *")).c_str());
        printf("\n");
        for (int i = 0; i < 5; ++i) {
            if (RATES[i] == 20 || RATES[i] == 30)
                EXPECT_EQ(o[i], o[SIXTY]) << KIND_NAMES[c.kind] << " at " << where << ", " << RATES[i] << " fps";
            else
                differences += !(o[i] == o[SIXTY]);
        }
    }
    printf("(fire: flame life in cells of reach, S: super bomb; * differs from 60 fps)\n");
    printf("differences from 60 fps at 45 and 144 fps: %d\n", differences);
}

// The farthest place a flame of fire 1 is tested at, from its bomb's centre: the same at frame lengths that
// are whole multiples of 1/60 s, shorter by less than one step's travel at other rates (it hits what lies
// within half a cell of that place).
TEST(FrameRate, FireOneIsTestedAsFarOnlyAtWholeSixtiethsOfASecond)
{
    printf("%-8s %s\n", "fps", "farthest test of a fire-1 flame (cells from its bomb)");
    for (int rate : {20, 25, 30, 40, 45, 50, 60, 72, 75, 90, 100, 120, 144, 165, 240}) {
        startPlay("P\n");
        clearFireMarks();
        placeBomb(30.5, 30.5, 999, 0.05, 0.0005, 4);
        runFrames(60, 1.0 / rate);
        double reach = 0.0;
        for (const FireMark& mark : fireMarks)
            if (mark.time > 0.0 && mark.kind == MARK_FLAME)
                reach = std::max(reach, std::max(std::fabs(mark.x - 30.5), std::fabs(mark.z - 30.5)));
        printf("%-8d %.3f\n", rate, reach);
        if (rate == 20 || rate == 30 || rate == 60)
            EXPECT_NEAR(reach, 4.0 / 3.0, 1e-9) << rate << " fps";
        else
            EXPECT_TRUE(reach >= 1.0 - 1e-9 && reach < 4.0 / 3.0) << rate << " fps: " << reach;
    }
}

}  // namespace
