// kabumi_assetgen ROOT: writes the game's models, pictures and sounds below ROOT, the same bytes every run.
// kabumi_assetgen --icons ROOT NAME: writes the desktop icons, ROOT/hicolor/NxN/apps/NAME.png.
#include <cstdio>
#include <string>

#include "assetgen.h"

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--icons")
        return generateIcons(argv[2], argv[3]) ? 0 : 1;
    if (argc != 2) {
        fprintf(stderr, "usage: kabumi_assetgen ROOT\n       kabumi_assetgen --icons ROOT NAME\n");
        return 2;
    }
    generateAll(argv[1]);
    return 0;
}
