// The game's one pseudo-random generator.
#include "world/random.h"

uint32_t randomState = 1;

int nextRandom()
{
    randomState = randomState * 214013u + 2531011u;
    return (int)((randomState >> 16) & 0x7fff);
}
