// One look of the computer at the world: its strength and what the look works out, for the files that choose.
#pragma once

#include <vector>

#include "ai/grid.h"
#include "ai/opponent.h"
#include "world/world.h"

struct Strength {
    double reaction;  // game seconds between two looks at the world
    int lookAhead;    // how many steps away it looks for something to do
    bool chains;      // whether it foresees bombs setting off other bombs
    bool wary;        // whether it bars an enemy's way early and waits in no dead end one may soon reach
    int followSteps;  // how many steps out it follows each enemy
};
// Battle's strengths, and those of the duel against player 1 in the written modes.
extern const Strength strengths[STRENGTH_COUNT];
extern const Strength duelStrengths[STRENGTH_COUNT];

// A breadth-first search over the cells the computer can walk, kept between looks to spare allocations.
struct Search {
    std::vector<int> dist, parent, order;
};

// What a look works out afresh: nothing in it outlives the look, so a rollback need not keep it.
struct ComputerLook {
    // Who looks, with its memory and what it holds, and whom it plays against: the opponents that may come back
    // on their start cells after a death (the written modes' player 1) are spared then.
    Actor* self;
    ComputerMemory* memory;
    ComputerInput* held;
    const Actor* opponents[SEAT_COUNT];
    bool opponentReturns[SEAT_COUNT];
    int opponentCount;
    const Strength* strength;
    int level;  // which strength, 0 easy to 2 hard
    Search around, escape;
    std::vector<Danger> knownDanger;  // the flames due without a bomb of ours
    std::vector<float> knownEnemyTime;
    // In a crowd, the maze splits into rooms walled off by blocks, each with its own enemies (rooms.cpp).
    bool mindRooms;
    std::vector<int> room, roomEnemies;
    // How many enemies a bomb may let into its room: one straggler can be barred and burnt.
    int stragglers;
    // Steps from each cell to the nearest opponent, blocks counted at their cost and walls never crossed.
    std::vector<int> toOpponent;
    // Whether danger chose this look's plan: a flame due where it stands or an enemy closing in.
    bool forced;
};
extern ComputerLook look;

// Steps and seconds (search.cpp).
double speed();
// Seconds to cross one cell, with some slack for lining up at corners.
double cellSeconds();
// Seconds until it arrives the given number of steps on.
double arrival(int step);
bool walkable(int cell, bool besideEnemies);
bool passable(int cell, int step, bool mindEnemies);

// How a search treats what is due: every flame and enemy, only the flames, or nothing at all; or, when
// it looks for something to do, it keeps out of every blast to come, lest it step in and have to flee.
enum Care { MIND_ALL, MIND_FLAMES, MIND_NOTHING, KEEP_CLEAR };
void search(Search& s, int start, Care care, int limit);
// The plan becomes the search's way from its start to the goal.
void takePath(const Search& s, int goal);

// Where to wait (rest.cpp).
// Where it stops, an enemy should be at least this far off in walking time (two cells).
const double ENEMY_REST = 0.4;
int exitsAfter(int cell, double time);
int openNeighbours(int cell);
bool restful(int cell, int step);
bool besideStart(int cell);
bool opponentsBlink();
int nearestRest(const Search& s);
int farthestFromEnemies(const Search& s, double& margin);
void flee(int here);

// Rooms in a crowd (rooms.cpp).
// With this many enemies about, walking the maze costs more lives than it wins.
const int CROWD = 9;
// One straggler at a time can be barred and burnt; in a bigger crowd even one keeps it running until caught.
const int CROWD_FOR_NONE = 13;
int aliveEnemies();
bool crowded();
void measureRooms();
int letIn(int cell);

// Bombs (bombs.cpp).
int flameCount();
PlannedBomb bombAt(int cell);
bool canDrop();
int escapeFrom(int cell, bool chains, bool mortal);
int bestRefuge(int here, const PlannedBomb& planned, bool chains, double& margin);
bool enemyBeside(int x, int z, float seconds);
enum Targets { OPPONENTS, ENEMIES, QUIET_BLOCKS, BLOCKS };
void markTargets(Targets targets);
bool wanted(int cell);
bool bombTargets(Targets targets, const char* intent, int reach, int here, bool chains, bool mortal);
bool openGate(int here, bool chains, bool mortal);
// It bars its corridor while an enemy is still this far off in walking time.
const float BAR_SECONDS = 0.8f;
bool barAhead(int here, bool chains);
bool bar(int here, bool chains);

// The opponents (hunt.cpp).
bool opponentTarget();
void measureToOpponents();
// Whether a bomb at (x, z), or at the cell's middle, leaves a player coming back alone: every drop asks.
bool sparesReturning(double x, double z);
bool sparesReturning(int cell);
void closeIn(int here);

// Crowds (crowd.cpp).
int saferWalk(int here);
bool defend(int here, bool drop, bool chains, double quiet);
const Bomb* oldestRemote();
bool enemyInBlast(const Bomb& bomb);
bool worthSettingOff(const Bomb& bomb);

// The direction bits that walk the plan's path (steer.cpp).
unsigned steer();
