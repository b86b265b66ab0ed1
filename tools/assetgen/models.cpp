// Low-poly OBJ models of the game, written in the order the game loads them.
#include "assetgen.h"
#include "tex_layout.h"

void generateModels(const std::string& root)
{
    writeHudModels(root);
    writeActorModels(root);
    writeVariusModels(root);
    writeBlockModels(root);
}
