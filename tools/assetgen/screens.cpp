// The heads-up panel and the overlay screens.
#include "assetgen.h"
#include "screen_parts.h"

void generateScreens(const std::string& root)
{
    generatePanel(root);
    generateOverlays(root);
    generateComputerLabels(root);
    generateInfoScreen(root);
    generateBattleWords(root);
    generateNetGlyphs(root);
}
