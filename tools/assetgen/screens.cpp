// The heads-up panel and the overlay screens.
#include "assetgen.h"

void generateScreens(const std::string&) {}
