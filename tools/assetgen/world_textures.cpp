// Pictures the models are textured from.
#include "assetgen.h"

void generateWorldTextures(const std::string&) {}
