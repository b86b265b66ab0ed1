// Shared test set-up.
#include "support/world_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sim/fresh_start.h"
#include "support/sound_recorder.h"
#include "world/map.h"
#include "world/world.h"

void resetWorld()
{
    // The recorder is cleared after freshStart, so tests see only the calls made after the reset.
    freshStart();
    clearSoundCalls();
}

// Each test program ends with an empty world, so records its last test left behind are not leaks.
namespace {
struct EmptyWorldAtEnd : testing::Environment {
    void TearDown() override { resetWorld(); }
};
// The environment is registered during static initialisation, so its TearDown runs once, after
// every test in the program.
testing::Environment* const emptyWorldAtEnd = testing::AddGlobalTestEnvironment(new EmptyWorldAtEnd);
}  // namespace

void loadMapText(const char* text)
{
    clearLevel();
    std::string copy = text;
    // Empty text is given a zero-length stream over a literal instead of the string's own buffer.
    FILE* file = fmemopen(copy.empty() ? (void*)"" : &copy[0], copy.size(), "r");
    ASSERT_NE(file, nullptr);
    readMap(file, "the map");
    fclose(file);
}

ConsoleCapture::ConsoleCapture() : capturing(true)
{
    // Flushing first keeps output printed before the capture from landing inside it.
    fflush(stdout);
    testing::internal::CaptureStdout();
}

ConsoleCapture::~ConsoleCapture()
{
    if (capturing)
        text();
}

// The capture ends at most once. If text() was never called, the destructor ends it, so no capture
// is left running.
std::string ConsoleCapture::text()
{
    if (!capturing)
        return std::string();
    fflush(stdout);
    capturing = false;
    return testing::internal::GetCapturedStdout();
}

MapFolder::MapFolder()
{
    char pattern[] = "/tmp/kabumi-maps-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::create_directory(dir + "/maps");
    previous = std::filesystem::current_path().string();
    // The working directory moves into the new folder, so relative paths such as maps/03.map
    // resolve inside it. The destructor restores the old directory before removing the folder.
    std::filesystem::current_path(dir);
}

MapFolder::~MapFolder()
{
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
}

void MapFolder::write(int number, const std::string& text)
{
    char name[64];
    // %.2d pads to two digits, so number 3 becomes maps/03.map.
    snprintf(name, sizeof name, "maps/%.2d.map", number);
    writeFile(name, text);
}

void MapFolder::writeFile(const std::string& relativePath, const std::string& bytes)
{
    std::filesystem::path full = std::filesystem::path(dir) / relativePath;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << bytes;
}
