// The generator as the page runs it: writes the game's models, pictures and sounds below ROOT in the page's own
// files, and a line after each part, so the page can show how far it is.
#include <cstdio>

#include "assetgen.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: kabumi-assets ROOT\n");
        return 2;
    }
    generateAll(argv[1], [](const char* part) { printf("made %s\n", part); });
    return 0;
}
