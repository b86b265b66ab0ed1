// World state: the entity lists and records, created before main in this order, and their operations.
#include "world/world.h"

#include <cstdio>

#include "clock/clock.h"
#include "lists/lists.h"
#include "sound/samples.h"
#include "sound/sound.h"
#include "world/camera.h"
#include "world/cells.h"
#include "world/fire_trail.h"
#include "world/random.h"

// Each actor built without a fixed id takes this number and advances it; players 3 and 4 leave it
// untouched.
int nextActorId = 1;
int currentMap = 1;
bool twoPlayerMode = false;
bool computerPlays = false;
int computerStrength = STRENGTH_NORMAL;
ComputerInput computerInput = {0, false, false};
int screenState = 0;
bool cornerHelp = false;

// Definition order is construction order: the lists, the players (ids 1 and 2), the exit, the camera.
std::list<Wall*> walls;
std::list<Block*> blocks;
std::list<Bomb*> bombs;
std::list<Flame*> flames;
// The model starts at 0 and is replaced in attachModels.
Actor player1(0, 0.0, 0.0);
Actor player2(0, 0.0, 0.0);
Actor player3(0, 0.0, 0.0, PLAYER3_ID);
Actor player4(0, 0.0, 0.0, PLAYER4_ID);
std::list<Enemy*> enemies;
std::list<PowerUp*> powerUps;
Exit levelExit = {0.0, 0.0, false, 0, 0.0};
Camera camera = {-50.0, -50.0, 0, 80, 0, 0, 0, 80, -200, 0, -200, 0, 90.0};

// Takes its id before the counter moves on. Its bomb limit of 1 and fire radius of 0.05 match what
// resetForLevel gives.
Actor::Actor(int model, double x, double z)
    : id(nextActorId++), model(model), x(x), z(z), spawnX(0.0), spawnZ(0.0), velX(0.0), velZ(0.0),
      angle(180.0), walkSpeed(5.0), life(3.0), lives(3), moveBits(0), powerFlags(0), bombLimit(1), fireRad(0.05)
{
}

// Unlike the constructor above, this one does not advance nextActorId.
Actor::Actor(int model, double x, double z, int fixedId)
    : id(fixedId), model(model), x(x), z(z), spawnX(0.0), spawnZ(0.0), velX(0.0), velZ(0.0), angle(180.0),
      walkSpeed(5.0), life(3.0), lives(3), moveBits(0), powerFlags(0), bombLimit(1), fireRad(0.05)
{
}

// An enemy starts with one life where players have three, and its turn clock starts at the frame
// it is created in.
Enemy::Enemy(double x, double z) : Actor(enemyLists, x, z), turnTime(frameTime)
{
    life = 1.0;
}

void addWall(double x, double z)
{
    walls.push_back(new Wall{x, z, wallList});
    // Marks the cell index of walls as out of date so that it is built again.
    wallCells.stale = true;
}

void addBlock(double x, double z, bool hiding)
{
    // Blocks hiding something only ever look like one of the three buildings.
    int variant = nextRandom() % (hiding ? 3 : 6);
    blocks.push_back(new Block{x, z, 1.0, blockLists + variant});
    blockCells.stale = true;
}

// These overloads also mark the cell index stale; the generic deleteAll leaves it as it is.
void deleteAll(std::list<Wall*>& list)
{
    deleteAll<Wall>(list);
    wallCells.stale = true;
}

void deleteAll(std::list<Block*>& list)
{
    deleteAll<Block>(list);
    blockCells.stale = true;
}

void placeBomb(double x, double z, int owner, double flameLife, double fuse, int flameCount)
{
    // A second bomb at exactly the same spot is refused, and no drop sound plays for it.
    for (const Bomb* bomb : bombs)
        if (bomb->x == x && bomb->z == z)
            return;
    // The fuse sound is unpaused only when the first bomb goes into an empty list.
    if (bombs.empty())
        soundSetPaused(CHANNEL_FUSE, false);
    bombs.push_back(new Bomb{x, z, fuse, frameTime, false, owner, flameLife, flameCount, bombList});
    soundPlay(CHANNEL_DROP, dropSound);
}

void addFlame(double x, double z, double dirX, double dirZ, int owner, double lifeTime)
{
    flames.push_back(new Flame{owner, x, z, dirX, dirZ, frameTime, lifeTime, flameList});
}

void addEnemy(double x, double z)
{
    enemies.push_back(new Enemy(x, z));
}

void addPowerUp(double x, double z, int kind)
{
    // The kind indexes powerUpLists, so it must lie within that range of lists.
    powerUps.push_back(new PowerUp{x, z, kind, powerUpLists + kind});
}

// Leaves lives unchanged, so clearLevel keeps them across map loads; freshPlayer also sets them
// back to three.
static void resetForLevel(Actor& player)
{
    player.life = 3.0;
    player.powerFlags = 0;
    player.bombLimit = 1;
    player.fireRad = 0.05;
}

void freshPlayer(Actor& player)
{
    resetForLevel(player);
    player.lives = 3;
}

void clearLevel()
{
    deleteAll(blocks);
    deleteAll(walls);
    deleteAll(bombs);
    deleteAll(flames);
    clearFireMarks();
    deleteAll(enemies);
    deleteAll(powerUps);
    resetForLevel(player1);
    resetForLevel(player2);
    resetForLevel(player3);
    resetForLevel(player4);
    printf("Clearing Level\n");
}

// Meant to run once the display lists exist; until then the actors and the exit hold model 0.
void attachModels()
{
    player1.model = player1Lists;
    player2.model = player2Lists;
    // Until players 3 and 4 have colours of their own they wear players 1's and 2's.
    player3.model = player1Lists;
    player4.model = player2Lists;
    levelExit.model = exitList;
}
