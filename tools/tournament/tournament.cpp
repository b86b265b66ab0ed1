// Plays the computer against a player who stands still or walks at random, headless, on every shipped map; or
// battle matches of four computers on the arenas.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "ai/opponent.h"
#include "battle_matches.h"
#include "clock/clock.h"
#include "input/keys.h"
#include "sim/drawn_frame.h"
#include "sim/update.h"
#include "sound/samples.h"
#include "world/flow.h"
#include "world/map.h"
#include "world/random.h"
#include "world/world.h"

// One simulation step of 1/60 s as the game runs it: clock, update, the drawn frame's timers.
static void step(double dt)
{
    stepHandClock(dt);
    updateFrame();
    drawnFrameTimers();
}

// The walker's own generator: the game's one must draw exactly what the game draws.
static uint32_t walkerState = 1;
static unsigned walkerNext()
{
    walkerState = walkerState * 1103515245u + 12345u;
    return (walkerState >> 16) & 0x7fff;
}

enum Opponent { STANDS, WALKS };

struct Tally {
    int games = 0, wins = 0, losses = 0, draws = 0;
    int lostOwn = 0, lostBomb = 0, lostEnemy = 0;
    int killed = 0;      // lives player 1 lost to the computer's bombs
    int killedBack = 0;  // of those, lives lost within four seconds of coming back on his start cell
    int killedEarly = 0;  // of those, by a bomb dropped before his blink ended: one he could not get away from
    int p1ToEnemy = 0;   // lives player 1 lost to enemies: how exposed a player who merely stands or wanders is
    int enemiesBurnt = 0;  // by either player's bombs
};

static int aliveEnemies()
{
    int n = 0;
    for (const Enemy* enemy : enemies)
        n += enemy->life >= 1.0;
    return n;
}

// Where flames were tested in this step: every flame before it moved, every bomb about to burst.
struct Burner {
    double x, z;
    int owner;
};
static std::vector<Burner> burners;

static void noteBurners()
{
    burners.clear();
    for (const Flame* flame : flames)
        burners.push_back({flame->x, flame->z, flame->owner});
    for (const Bomb* bomb : bombs)
        if (bomb->fuse <= 0.0)
            burners.push_back({bomb->x, bomb->z, bomb->owner});
}

// What took a life: a flame tested in this step where the player stands, or else an enemy.
enum Cause { COMPUTERS_BOMB, PLAYER_ONES_BOMB, ENEMY };
static const char* const causeNames[] = {"the computer's bomb", "player 1's bomb", "enemy"};

static Cause cause(const Actor& player)
{
    for (const Burner& b : burners)
        if (std::fabs(b.x - player.x) < 0.5 && std::fabs(b.z - player.z) < 0.5)
            return b.owner == player2.id ? COMPUTERS_BOMB : PLAYER_ONES_BOMB;
    return ENEMY;
}

// The computer's bombs on the board and when each was dropped, to tell which drop a burst came from.
struct Dropped {
    const Bomb* bomb;
    double x, z, at;
};
static std::vector<Dropped> dropped;
// When the computer's latest bomb to burst was dropped.
static double lastBurstDroppedAt = -1e9;

static void noteDrops(double t)
{
    for (auto it = dropped.begin(); it != dropped.end();) {
        bool there = false;
        for (const Bomb* bomb : bombs)
            there = there || (bomb == it->bomb && bomb->x == it->x && bomb->z == it->z);
        if (there) {
            ++it;
            continue;
        }
        lastBurstDroppedAt = it->at;
        it = dropped.erase(it);
    }
    for (const Bomb* bomb : bombs) {
        if (bomb->owner != player2.id)
            continue;
        bool known = false;
        for (const Dropped& d : dropped)
            known = known || (d.bomb == bomb && d.x == bomb->x && d.z == bomb->z);
        if (!known)
            dropped.push_back({bomb, bomb->x, bomb->z, t});
    }
}

static bool startOnMap(int map)
{
    twoPlayerMode = true;
    computerPlays = true;
    resetComputer();
    player1.lives = player2.lives = 3;
    gameFlow(FLOW_NEW_GAME);
    for (int m = 1; m < map; ++m)
        gameFlow(FLOW_NEXT_MAP);
    if (currentMap != map)
        return false;
    // A fresh game on this map: three lives each, no powers.
    gameFlow(FLOW_RESTART);
    gameFlow(FLOW_CONTINUE);
    return true;
}

// With a sixth argument, each game's deaths and end go to the output: where, why, and what the computer meant.
static FILE* trace = nullptr;

static int bombCount(const Actor& player)
{
    int n = 0;
    for (const Bomb* bomb : bombs)
        n += bomb->owner == player.id;
    return n;
}

static void traceDeath(double t, const char* who, const Actor& player, const char* why)
{
    if (trace)
        fprintf(trace, "  %6.2f s  %s lost a life at (%.1f, %.1f): %s; computer at (%.1f, %.1f) with %d of %d bombs out meant \"%s\"\n",
                t, who, player.x, player.z, why, player2.x, player2.z, bombCount(player2), player2.bombLimit, computerMemories[PLAYER_TWO_SEAT].intent);
}

// With "moves" for the sixth argument, every change of the computer's intent, with the enemies near it.
static bool traceMoves = false;

static void traceMove(double t)
{
    static const char* last = "";
    if (!strcmp(last, computerMemories[PLAYER_TWO_SEAT].intent) && !computerInput.drop)
        return;
    last = computerMemories[PLAYER_TWO_SEAT].intent;
    fprintf(trace, "  %6.2f s  computer (%.1f, %.1f)%s \"%s\"; enemies", t, player2.x, player2.z,
            computerInput.drop ? " drops," : "", computerMemories[PLAYER_TWO_SEAT].intent);
    for (const Enemy* enemy : enemies)
        if (std::fabs(enemy->x - player2.x) + std::fabs(enemy->z - player2.z) < 5.0)
            fprintf(trace, " (%.1f, %.1f)", enemy->x, enemy->z);
    for (const Bomb* bomb : bombs)
        fprintf(trace, " bomb (%.1f, %.1f) fuse %.2f", bomb->x, bomb->z, bomb->fuse);
    fprintf(trace, "\n");
}

// With "mazes" for the sixth argument, the maze as it was in the last second and a half before each of the
// computer's deaths to enemies: W wall, B block, o bomb, * flame, E enemy, C computer, P player 1.
static bool traceMazes = false;
static const int MAZE_FRAMES = 8;
struct MazePicture {
    double t;
    std::string intent;
    std::vector<std::string> rows;
};
static std::vector<MazePicture> mazeHistory;

static void putInMaze(std::vector<std::string>& rows, double x, double z, char c)
{
    int cx = (int)std::floor(x), cz = (int)std::floor(z);
    if (cz >= 0 && cz < (int)rows.size() && cx >= 0 && cx < (int)rows[cz].size())
        rows[cz][cx] = c;
}

static void noteMaze(double t)
{
    MazePicture picture{t, computerMemories[PLAYER_TWO_SEAT].intent, {}};
    int width = 0, height = 0;
    for (const Wall* wall : walls) {
        width = std::max(width, (int)wall->x + 1);
        height = std::max(height, (int)wall->z + 1);
    }
    picture.rows.assign(height, std::string(width, ' '));
    for (const Wall* wall : walls)
        putInMaze(picture.rows, wall->x, wall->z, 'W');
    for (const Block* block : blocks)
        putInMaze(picture.rows, block->x, block->z, block->life == 1.0 ? 'B' : 'b');
    for (const Bomb* bomb : bombs)
        putInMaze(picture.rows, bomb->x, bomb->z, 'o');
    for (const Flame* flame : flames)
        putInMaze(picture.rows, flame->x, flame->z, '*');
    for (const Enemy* enemy : enemies)
        putInMaze(picture.rows, enemy->x, enemy->z, 'E');
    putInMaze(picture.rows, player1.x, player1.z, 'P');
    putInMaze(picture.rows, player2.x, player2.z, 'C');
    mazeHistory.push_back(picture);
    if ((int)mazeHistory.size() > MAZE_FRAMES)
        mazeHistory.erase(mazeHistory.begin());
}

static void printMazes()
{
    for (const MazePicture& p : mazeHistory) {
        char when[32];
        snprintf(when, sizeof when, "%.2f s", p.t);
        fprintf(trace, "  %-*s", (int)p.rows[0].size(), when);
    }
    fprintf(trace, "\n");
    for (size_t z = 0; z < mazeHistory.back().rows.size(); ++z) {
        for (const MazePicture& p : mazeHistory)
            fprintf(trace, "  %s", z < p.rows.size() ? p.rows[z].c_str() : "");
        fprintf(trace, "\n");
    }
    for (const MazePicture& p : mazeHistory)
        fprintf(trace, "  %-*.*s", (int)p.rows[0].size(), (int)p.rows[0].size(), p.intent.c_str());
    fprintf(trace, "\n");
}

static void playGame(int map, Opponent opponent, double limit, Tally& tally)
{
    mazeHistory.clear();
    if (!startOnMap(map))
        return;
    tally.games += 1;
    double walkerTurn = 0.0;
    unsigned walkerBits = 0;
    double wasLife = player2.life, wasLife1 = player1.life;
    double backAt = -1e9;  // when player 1 last came back on his start cell
    dropped.clear();
    lastBurstDroppedAt = -1e9;
    for (double t = 0.0; t < limit; t += 1.0 / 60) {
        clearKeys();
        if (opponent == WALKS) {
            if (t >= walkerTurn) {
                static const unsigned dirs[4] = {DIR_POS_X, DIR_NEG_X, DIR_POS_Z, DIR_NEG_Z};
                walkerBits = dirs[walkerNext() % 4];
                walkerTurn = t + 0.3 + (walkerNext() % 8) * 0.1;
            }
            specialKeys[KEY_RIGHT - 1] = walkerBits & DIR_POS_X;
            specialKeys[KEY_LEFT - 1] = walkerBits & DIR_NEG_X;
            specialKeys[KEY_DOWN - 1] = walkerBits & DIR_POS_Z;
            specialKeys[KEY_UP - 1] = walkerBits & DIR_NEG_Z;
        }
        noteBurners();
        int alive = aliveEnemies();
        step(1.0 / 60);
        // A game that ends reloads the map and its enemies: count only the steps that go on.
        if (screenState != SCREEN_P1_DIE && screenState != SCREEN_P2_DIE)
            tally.enemiesBurnt += std::max(0, alive - aliveEnemies());
        noteDrops(t);
        if (traceMoves)
            traceMove(t);
        if (traceMazes && (int)std::lround(t * 60) % 12 == 0)
            noteMaze(t);
        if (wasLife == 1.0 && player2.life < 1.0) {
            Cause why = cause(player2);
            traceDeath(t, "computer", player2, causeNames[why]);
            if (traceMazes && why == ENEMY) {
                noteMaze(t);
                printMazes();
            }
            if (why == COMPUTERS_BOMB)
                tally.lostOwn += 1;
            else if (why == PLAYER_ONES_BOMB)
                tally.lostBomb += 1;
            else
                tally.lostEnemy += 1;
        }
        wasLife = player2.life;
        if (wasLife1 < 1.0 && player1.life > 1.0)
            backAt = t;
        if (wasLife1 == 1.0 && player1.life < 1.0) {
            Cause why = cause(player1);
            bool soon = t - backAt <= 4.0;
            // His blink lasts two seconds from his coming back.
            bool early = soon && why == COMPUTERS_BOMB && lastBurstDroppedAt < backAt + 2.0;
            traceDeath(t, early ? "player 1, back for less than 4 s, by a bomb dropped before his blink ended,"
                            : soon ? "player 1, back for less than 4 s," : "player 1", player1, causeNames[why]);
            if (why == COMPUTERS_BOMB)
                tally.killed += 1;
            if (why == COMPUTERS_BOMB && soon)
                tally.killedBack += 1;
            if (early)
                tally.killedEarly += 1;
            else if (why == ENEMY)
                tally.p1ToEnemy += 1;
        }
        wasLife1 = player1.life;
        if (screenState == SCREEN_P1_DIE) {
            tally.wins += 1;
            if (trace)
                fprintf(trace, "  %6.2f s  won\n", t);
            return;
        }
        if (screenState == SCREEN_P2_DIE) {
            tally.losses += 1;
            if (trace)
                fprintf(trace, "  %6.2f s  lost\n", t);
            return;
        }
    }
    tally.draws += 1;
    if (trace)
        fprintf(trace, "  draw: computer at (%.1f, %.1f) with powers %#x, %d own bombs, meant \"%s\"; player 1 at (%.1f, %.1f); %d enemies left\n",
                player2.x, player2.z, player2.powerFlags, bombCount(player2), computerMemories[PLAYER_TWO_SEAT].intent, player1.x, player1.z, aliveEnemies());
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s RUN_FOLDER [GAMES_PER_MAP] [SECONDS_PER_GAME] [MAP or 0 for all] [STRENGTH 0-2] [trace|moves|mazes|-] [SEED]\n"
                        "       %s RUN_FOLDER battle MATCHES_PER_ARENA [ARENA|all] [trace]\n", argv[0], argv[0]);
        return 2;
    }
    bool battle = argc > 2 && !strcmp(argv[2], "battle");
    if (chdir(argv[1]) != 0) {
        fprintf(stderr, "Cannot enter %s\n", argv[1]);
        return 2;
    }
    int games = argc > 2 ? atoi(argv[2]) : 20;
    double limit = argc > 3 ? atof(argv[3]) : 180.0;
    int only = argc > 4 ? atoi(argv[4]) : 0;  // one map, or all of them
    int firstStrength = argc > 5 ? atoi(argv[5]) : 0, lastStrength = argc > 5 ? atoi(argv[5]) : STRENGTH_COUNT - 1;

    // The game's own lines would drown the tables: they go to /dev/null, the tables to the real output.
    FILE* out = fdopen(dup(1), "w");
    if (!freopen("/dev/null", "w", stdout))
        return 2;
    if (argc > 6 && strcmp(argv[6], "-"))
        trace = out;
    // Another seed starts the game's generator and the walker's elsewhere: the same tables on other games.
    if (argc > 7) {
        unsigned seed = (unsigned)strtoul(argv[7], nullptr, 10);
        randomState = seed;
        walkerState = seed;
    }
    traceMoves = argc > 6 && !strcmp(argv[6], "moves");
    traceMazes = argc > 6 && !strcmp(argv[6], "mazes");
    useHandClock();
    initClock();
    startSound();
    if (battle) {
        int matches = argc > 3 ? atoi(argv[3]) : 100;
        int arena = argc > 4 && strcmp(argv[4], "all") ? atoi(argv[4]) : 0;
        if (matches < 1 || arena < 0) {
            fprintf(stderr, "MATCHES_PER_ARENA is a count of at least 1, ARENA a number or all\n");
            return 2;
        }
        return playBattleMatches(out, matches, arena, argc > 5 && !strcmp(argv[5], "trace"));
    }

    int maps = 0;
    for (int m = 1; m < 100; ++m) {
        char path[64];
        mapPath(path, sizeof path, m);
        if (access(path, R_OK) != 0)
            break;
        maps = m;
    }
    static const char* names[STRENGTH_COUNT] = {"easy", "normal", "hard"};
    for (int s = firstStrength; s <= lastStrength && s < STRENGTH_COUNT; ++s) {
        computerStrength = s;
        fprintf(out, "\n%s: %d games a map, %.0f s each at most\n", names[s], games, limit);
        fprintf(out, "map  opponent  wins  losses  draws  lives lost: own bomb  other bomb  enemy  player 1 burnt  back < 4 s  bomb dropped before his blink ended  player 1 to enemies  enemies burnt\n");
    for (int m = 1; m <= maps; ++m)
        if (!only || m == only)
            for (Opponent o : {STANDS, WALKS}) {
                Tally tally;
                for (int g = 0; g < games; ++g) {
                    if (trace)
                        fprintf(trace, "map %02d, %s, game %d\n", m, o == STANDS ? "stands" : "walks", g + 1);
                    playGame(m, o, limit, tally);
                }
                fprintf(out, "%02d   %-8s  %4d  %6d  %5d  %20d  %10d  %5d  %14d  %10d  %34d  %19d  %13d\n", m, o == STANDS ? "stands" : "walks",
                        tally.wins, tally.losses, tally.draws, tally.lostOwn, tally.lostBomb, tally.lostEnemy, tally.killed, tally.killedBack, tally.killedEarly,
                        tally.p1ToEnemy, tally.enemiesBurnt);
                fflush(out);
            }
    }
    return 0;
}
