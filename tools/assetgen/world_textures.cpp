// Pictures the models are textured from, and the floor.
#include <algorithm>
#include <cmath>

#include "assetgen.h"
#include "tex_layout.h"
#include "tex_paint.h"

// One repeat of the floor covers two by two cells: lawn squares with a worn path round each, light and
// dark squares alternating like a chessboard. At the start-up camera a cell is about 15 pixels wide and
// the texture has no mipmaps, so four texels fall on one pixel: every feature is broad and soft (the
// path fades in over a dozen texels) and low in contrast, or it would shimmer as the camera moves.
static void paintFloor(const std::string& root)
{
    const int size = 128, cell = 64;
    Picture pic(size, size);
    Rgb lawnA = {104, 162, 80}, lawnB = {94, 150, 74}, path = {148, 164, 112};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float cx = (x % cell) + 0.5f, cy = (y % cell) + 0.5f;
            bool dark = ((x / cell) + (y / cell)) % 2 == 1;
            float n = smoothNoise((float)x, (float)y, 16, 11, size / 16) - 0.5f;
            float edge = std::min(std::min(cx, cell - cx), std::min(cy, cell - cy));
            // 1 on the path along the cell's rim, easing to 0 over the next twelve texels.
            float t = std::clamp((edge - 2.0f) / 12.0f, 0.0f, 1.0f);
            float worn = 1.0f - t * t * (3.0f - 2.0f * t);
            Rgb lawn = scaleColour(dark ? lawnB : lawnA, 1.0f + n * 0.12f);
            pic.at(x, y) = mixColour(lawn, path, worn * 0.8f);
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
