// Replays saved fuzz inputs (the seed corpus and every input that once crashed) through the fuzz entries.
// Usage: kabumi_fuzz_replay TARGET DIR...   Exit status 0 when every file went through.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "entries.h"

int main(int argc, char** argv)
{
    if (argc < 3 || !fuzzEntryNamed(argv[1])) {
        fprintf(stderr, "usage: %s map|bmp|bmp_alpha|obj|recording|net_packet|relay_messages|websocket DIR...\n", argv[0]);
        return 2;
    }
    FuzzEntry entry = fuzzEntryNamed(argv[1]);
    int files = 0;
    silenceConsole();
    for (int i = 2; i < argc; ++i) {
        if (!std::filesystem::is_directory(argv[i]))
            continue;
        for (const auto& item : std::filesystem::directory_iterator(argv[i])) {
            if (item.path().filename().string()[0] == '.')
                continue;
            std::ifstream in(item.path(), std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            fprintf(stderr, "%s\n", item.path().c_str());
            entry((const uint8_t*)bytes.data(), bytes.size());
            ++files;
        }
    }
    fprintf(stderr, "%s: %d inputs replayed\n", argv[1], files);
    return files > 0 ? 0 : 1;
}
