// Low-poly OBJ models of the game.
#include "assetgen.h"

void generateModels(const std::string&) {}
