// The whole run folder's models, pictures and sounds in one call: the desktop's generator and the page's share it.
#include <filesystem>

#include "assetgen.h"

void generateAll(const std::string& root, void (*done)(const char* part))
{
    for (const char* sub : {"models", "textures", "sounds"})
        std::filesystem::create_directories(root + "/" + sub);
    struct Part {
        const char* name;
        void (*make)(const std::string&);
    };
    const Part parts[] = {{"models", generateModels},
                          {"textures", generateWorldTextures},
                          {"screens", generateScreens},
                          {"sounds", generateSounds}};
    for (const Part& part : parts) {
        part.make(root);
        if (done)
            done(part.name);
    }
}
