// Pictures the models are textured from, and the floor.
#include <algorithm>
#include <cmath>

#include "assetgen.h"
#include "tex_layout.h"
#include "tex_paint.h"

// One repeat of the floor covers two by two cells: lawn squares with a paved path round each,
// light and dark squares alternating like a chessboard. Soft features only, since the floor is
// seen from far away without mipmaps.
static void paintFloor(const std::string& root)
{
    const int size = 128, cell = 64;
    Picture pic(size, size);
    Rgb lawnA = {104, 166, 78}, lawnB = {90, 150, 70}, stone = {196, 190, 170};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int cx = x % cell, cy = y % cell;
            bool dark = ((x / cell) + (y / cell)) % 2 == 1;
            float n = smoothNoise((float)x, (float)y, 8, 11, size / 8) - 0.5f;
            float fine = latticeNoise(x, y, 12) - 0.5f;
            int edge = std::min(std::min(cx, cell - 1 - cx), std::min(cy, cell - 1 - cy));
            Rgb c;
            if (edge < 3)
                c = scaleColour(stone, 0.92f + n * 0.15f + fine * 0.04f);
            else if (edge < 4)
                c = scaleColour(stone, 0.72f);
            else
                c = scaleColour(dark ? lawnB : lawnA, 1 + n * 0.22f + fine * 0.06f);
            pic.at(x, y) = c;
        }
    writeBmp(root + "/textures/floor.bmp", pic);
}

void generateWorldTextures(const std::string& root)
{
    paintPlayersSheet(root);
    paintFloor(root);
    paintBlocksSheet(root);
    paintVariusSheet(root);
    paintDigitsSheet(root);
}
