// kabumi_assetgen ROOT: writes the game's models, pictures and sounds below ROOT, the same bytes every run.
#include <cstdio>
#include <filesystem>

#include "assetgen.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: kabumi_assetgen ROOT\n");
        return 2;
    }
    std::string root = argv[1];
    for (const char* sub : {"models", "textures", "sounds"})
        std::filesystem::create_directories(root + "/" + sub);
    generateModels(root);
    generateWorldTextures(root);
    generateScreens(root);
    generateSounds(root);
    return 0;
}
