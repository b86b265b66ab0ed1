// Shared test set-up: a fresh world, a captured console and a folder of map files.
#pragma once

#include <string>
#include <vector>

// Puts every global of the game logic back to its start value (lists emptied, players fresh,
// generator at its first value, clock at 1000 and frozen counters, keys released, recorder cleared).
// Actor ids are the exception: they only grow, as in the game.
void resetWorld();

// Reads a map from text exactly as loadMap reads a file (after emptying the level).
void loadMapText(const char* text);

// Captures everything the game prints while it lives.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    // Everything printed so far; ends the capture.
    std::string text();

private:
    bool capturing;
};

// A temporary working directory holding maps/NN.map files; the previous directory comes back on destruction.
class MapFolder {
public:
    MapFolder();
    ~MapFolder();
    void write(int number, const std::string& text);
    void writeFile(const std::string& relativePath, const std::string& bytes);
    std::string path() const { return dir; }

private:
    std::string dir;
    std::string previous;
};
