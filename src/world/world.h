// World state: the entity records, the six owning lists, the players, the exit and the global flags.
#pragma once

#include <list>

struct Actor {
    int id;
    int model;
    double x, z;
    double spawnX, spawnZ;
    double velX, velZ;
    double angle;
    double walkSpeed;
    double life;
    int lives;
    unsigned moveBits;
    unsigned powerFlags;
    int bombLimit;
    double fireRad;

    Actor(int model, double x, double z);
    // With an id of its own that no counter hands out: players 3 and 4 leave the written modes' ids as they were.
    Actor(int model, double x, double z, int fixedId);
};

struct Enemy : Actor {
    double turnTime;

    Enemy(double x, double z);
};

struct Wall {
    double x, z;
    int model;
};

struct Block {
    double x, z;
    double life;
    int model;
};

struct Bomb {
    double x, z;
    double fuse;
    double bounce;
    bool solid;
    int owner;
    double flameLife;
    int flameCount;
    int model;
};

struct Flame {
    int owner;
    double x, z;
    double dirX, dirZ;
    double startTime;
    double lifeTime;
    int model;
};

struct PowerUp {
    double x, z;
    int kind;
    int model;
};

struct Exit {
    double x, z;
    bool open;
    int model;
    double pulse;
};

// Power bits of Actor::powerFlags.
enum {
    POWER_DETONATOR = 0x01,
    POWER_SPEED_UP = 0x02,
    POWER_SPEED_DOWN = 0x04,
    POWER_SUPER_BOMBS = 0x08,
    POWER_UNLIMITED = 0x10,
    POWER_GHOST = 0x20,
    POWER_GOD = 0x40,
};

// Power-up kinds; the value is also the offset into powerUpLists.
enum {
    KIND_RANDOM = 0,
    KIND_BOMB_LIMIT = 1,
    KIND_FIRE_RAD = 2,
    KIND_DETONATOR = 3,
    KIND_SPEED_UP = 4,
    KIND_SPEED_DOWN = 5,
    KIND_SUPER_BOMBS = 6,
    KIND_UNLIMITED = 7,
    KIND_GHOST = 8,
    KIND_GOD = 9,
    KIND_EXTRA_LIFE = 10,
    KIND_NORMAL_SPEED = 11,
    KIND_COUNT = 12,
};

// Direction bits shared by moveBits and the collision tests.
enum { DIR_POS_X = 1, DIR_NEG_X = 2, DIR_POS_Z = 4, DIR_NEG_Z = 8 };

// Overlay screens chosen by screenState.
enum {
    SCREEN_NONE = 0,
    SCREEN_FINISH = 1,
    SCREEN_GAME_OVER = 2,
    SCREEN_INFO = 3,
    SCREEN_P1_DIE = 4,
    SCREEN_P2_DIE = 5,
    SCREEN_PAUSE = 6,
    SCREEN_PROGRESS = 7,
    SCREEN_START = 8,
};

extern std::list<Wall*> walls;
extern std::list<Block*> blocks;
extern std::list<Bomb*> bombs;
extern std::list<Flame*> flames;
extern Actor player1;
extern Actor player2;
// Players 3 and 4 play only in battle (ids 3 and 4: no enemy walks an arena, so no id meets theirs).
extern Actor player3;
extern Actor player4;
enum { PLAYER3_ID = 3, PLAYER4_ID = 4 };
extern std::list<Enemy*> enemies;
extern std::list<PowerUp*> powerUps;
extern Exit levelExit;

extern int nextActorId;
extern int currentMap;
extern bool twoPlayerMode;

// What the computer holds in this frame; the player controls read it in place of player 2's keys.
struct ComputerInput {
    unsigned moveBits;
    bool drop;
    bool detonate;
};

// Strengths differ in how quickly the computer notices change and how far ahead it looks.
enum { STRENGTH_EASY = 0, STRENGTH_NORMAL = 1, STRENGTH_HARD = 2, STRENGTH_COUNT = 3 };

// Who plays player 2: the computer in a game against it (key 3), at one of the strengths.
extern bool computerPlays;
extern int computerStrength;
extern ComputerInput computerInput;

extern int screenState;

// Corner help: a player walking into a corridor from less than half a cell off its centre line slides into it.
// Always on in battle; elsewhere only when this is set (it changes the rules: a recording carries it).
extern bool cornerHelp;

// Gives the players and the exit their display lists, once the lists exist.
void attachModels();

void addWall(double x, double z);
void addBlock(double x, double z, bool hiding);
void placeBomb(double x, double z, int owner, double flameLife, double fuse, int flameCount);
void addFlame(double x, double z, double dirX, double dirZ, int owner, double lifeTime);
void addEnemy(double x, double z);
void addPowerUp(double x, double z, int kind);
void clearLevel();
// Three lives and what a fresh map gives (no powers, one bomb, the shortest flames).
void freshPlayer(Actor& player);

// Deletes every record of a list and empties it.
template <class T>
void deleteAll(std::list<T*>& list)
{
    while (!list.empty()) {
        delete list.front();
        list.pop_front();
    }
}

// The same for walls and blocks, which also leave the cell index.
void deleteAll(std::list<Wall*>& list);
void deleteAll(std::list<Block*>& list);
