// Fingerprints of the game data and the simulation build, compared by the network handshake.
#include "net/game_data.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#ifndef KABUMI_SIM_BUILD
#define KABUMI_SIM_BUILD "unknown"
#endif

static void mix(uint64_t& hash, const void* data, size_t size)
{
    const unsigned char* p = (const unsigned char*)data;
    for (size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
}

static void mixFolder(uint64_t& hash, const char* folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder)) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    mix(hash, folder, std::char_traits<char>::length(folder) + 1);
    char buffer[65536];
    for (const std::string& name : names) {
        mix(hash, name.c_str(), name.size() + 1);
        std::string path = std::string(folder) + "/" + name;
        FILE* file = fopen(path.c_str(), "rb");
        if (!file)
            continue;
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
            mix(hash, buffer, n);
        fclose(file);
    }
}

uint64_t gameDataHash()
{
    uint64_t hash = 1469598103934665603ull;
    for (const char* folder : {"maps", "models", "textures", "sounds"})
        mixFolder(hash, folder);
    return hash;
}

uint64_t simulationBuildHash()
{
    uint64_t hash = 1469598103934665603ull;
    const char build[] = KABUMI_SIM_BUILD;
    mix(hash, build, sizeof build - 1);
    return hash;
}
