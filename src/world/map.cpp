// Map files: one character per cell; comments take one column however long they are.
#include "world/map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "world/battle.h"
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
        if (twoPlayerMode || battleMode)
            startPlayer(player2, x, z);
        break;
    // Players 3 and 4 start only in battle; elsewhere their cells are empty floor and not echoed.
    case 'Q':
    case 'q':
        if (!battleMode)
            return false;
        startPlayer(c == 'Q' ? player3 : player4, x, z);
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

bool mapFits(const MapSize& size)
{
    return size.rows == 0 || size.columns <= MAP_CELL_LIMIT / size.rows;
}

MapSize measureMap(FILE* file)
{
    MapSize size = {0, 0};
    long column = 0;
    int c;
    while ((c = getc_unlocked(file)) != EOF) {
        if (c == '\n') {
            ++size.rows;
            column = 0;
        } else {
            if (c == '#')
                skipPast(file, '\n');
            else if (c == '<')
                skipPast(file, '>');
            if (++column > size.columns)
                size.columns = column;
        }
        // Past the limit nothing more can make the map fit: the rest is not read, from the end of the row at
        // most (a single row longer than the limit stops at once).
        MapSize sofar = {size.columns, size.rows + (column > 0 ? 1 : 0)};
        if ((c == '\n' || column > MAP_CELL_LIMIT) && !mapFits(sofar)) {
            int next = getc_unlocked(file);
            sofar.whole = next == EOF && c == '\n';
            if (next != EOF)
                ungetc(next, file);
            return sofar;
        }
    }
    if (column > 0)
        ++size.rows;
    return size;
}

bool readMap(FILE* file, const char* name)
{
    // Measured first, so a map too big to play is refused before anything of it is made.
    long start = ftell(file);
    if (start >= 0) {
        MapSize size = measureMap(file);
        if (!mapFits(size)) {
            printf("%s is too big to play: %ld x %ld cells%s, more than the %ld a map may have\n", name, size.columns,
                   size.rows, size.whole ? "" : " or more", MAP_CELL_LIMIT);
            return false;
        }
        fseek(file, start, SEEK_SET);
    }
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
    return true;
}

int loadMap(const char* path)
{
    clearLevel();
    // Opened without waiting: a FIFO would wait for a writer for ever.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // A directory, a FIFO or a device opens but holds no map.
        printf("%s cannot be read: it is not a file\n", path);
        close(fd);
        return 0;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "r");
    if (!file) {
        close(fd);
        return 0;
    }
    bool read = readMap(file, path);
    fclose(file);
    return read ? 1 : 0;
}

void mapPath(char* buffer, int size, int number)
{
    snprintf(buffer, size, "./maps/%.2d.map", number);
}
