// Fingerprints of the game data and the simulation build, compared by the network handshake.
#include "net/game_data.h"

#include "net/net_console.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// No file of the game comes near this; anything larger is not read.
static const off_t GAME_DATA_FILE_LIMIT = 64 << 20;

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
        // Opened without waiting (a FIFO would wait for a writer for ever) and read only when it is a file of
        // a size game data can have (a link to /dev/zero would never end).
        int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info = {};
        bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        bool folder = !regular && S_ISDIR(info.st_mode);
        if (!regular || info.st_size > GAME_DATA_FILE_LIMIT) {
            // Said past the start-up's lines, which go into the recording alike on both sides.
            if (!folder)
                netSay("%s is left out of the game data the two sides compare: %s", path.c_str(),
                       regular ? "it is larger than any file of the game" : "it is not a file");
            close(fd);
            continue;
        }
        ssize_t n;
        off_t left = info.st_size;
        while (left > 0 && (n = read(fd, buffer, sizeof buffer)) > 0) {
            mix(hash, buffer, (size_t)n);
            left -= n;
        }
        close(fd);
    }
}

uint64_t gameDataHash()
{
    // Once a run: the files left out are said once, however many callers the host hears.
    static bool done;
    static uint64_t hash = 1469598103934665603ull;
    if (!done)
        for (const char* folder : {"maps", "models", "textures", "sounds"})
            mixFolder(hash, folder);
    done = true;
    return hash;
}

uint64_t simulationBuildHash()
{
    uint64_t hash = 1469598103934665603ull;
    const char build[] = KABUMI_SIM_BUILD;
    mix(hash, build, sizeof build - 1);
    return hash;
}
