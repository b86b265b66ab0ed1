// What both sides of a network game must share: the game data in the run folder and the simulation's build.
#pragma once

#include <cstdint>

// FNV-1a over the names and bytes of every file in the run folder's maps, models, textures and sounds.
uint64_t gameDataHash();
// The simulation's sources and compiler, as the build noted them.
uint64_t simulationBuildHash();
