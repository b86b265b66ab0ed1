// What both sides of a network game must share: the game data in the run folder and the simulation's build.
#pragma once

#include <cstdint>

// FNV-1a over the names and bytes of every file in the run folder's maps, models, textures and sounds, worked
// out once a run. Only regular files up to a size no game file reaches are read; anything else (a FIFO, a
// device) counts by its name alone, and one line says so.
uint64_t gameDataHash();
// The simulation's sources and compiler, as the build noted them.
uint64_t simulationBuildHash();
