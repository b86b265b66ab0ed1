// Map files: one character per cell; comments take one column however long they are.
#include "world/map.h"

#include <cstdio>
#include <sys/stat.h>

#include "world/world.h"

static void startPlayer(Actor& player, double x, double z)
{
    player.x = player.spawnX = x;
    player.z = player.spawnZ = z;
    player.life = 3.0;
    player.powerFlags = 0;
}

// Skips a comment up to and including its closing character; a file may end inside it.
static void skipPast(FILE* file, int closing)
{
    int c;
    while ((c = fgetc(file)) != EOF && c != closing) {
    }
}

// Creates what one cell character stands for and echoes it; false for characters that are not cells.
static bool placeCell(int c, double x, double z)
{
    switch (c) {
    case ' ': break;
    case 'W': addWall(x, z); break;
    case 'B': addBlock(x, z, false); break;
    case 'E': addEnemy(x, z); break;
    case 'P': startPlayer(player1, x, z); break;
    case 'p':
        if (twoPlayerMode)
            startPlayer(player2, x, z);
        break;
    case '+':
    case '-':
        addBlock(x, z, true);
        addPowerUp(x, z, c == '+' ? KIND_EXTRA_LIFE : KIND_NORMAL_SPEED);
        break;
    case 'X':
        addBlock(x, z, true);
        levelExit.x = x;
        levelExit.z = z;
        break;
    default:
        if (c < '0' || c > '9')
            return false;
        addBlock(x, z, true);
        addPowerUp(x, z, c - '0');
        break;
    }
    return true;
}

void readMap(FILE* file)
{
    printf("\nLoading Level map!\n");
    double x = 0.5;
    double z = 0.5;
    int c;
    while ((c = fgetc(file)) != EOF) {
        if (c == '\n') {
            printf("\n");
            x = 0.5;
            z += 1.0;
            continue;
        }
        if (c == '#')
            skipPast(file, '\n');
        else if (c == '<')
            skipPast(file, '>');
        else if (placeCell(c, x, z))
            printf("%c", c);
        x += 1.0;
    }
    printf("\n");
}

int loadMap(const char* path)
{
    clearLevel();
    // A directory opens as a stream on Linux but cannot be read: it is no map.
    struct stat info;
    if (stat(path, &info) != 0 || S_ISDIR(info.st_mode))
        return 0;
    FILE* file = fopen(path, "r");
    if (!file)
        return 0;
    readMap(file);
    fclose(file);
    return 1;
}

void mapPath(char* buffer, int size, int number)
{
    snprintf(buffer, size, "./maps/%.2d.map", number);
}
