// blocks.bmp: colours of the obstacle blocks, the office facade with its windows and roof tiles.
#include "tex_layout.h"
#include "tex_paint.h"

const std::vector<Rgb>& blockPalette()
{
    static const std::vector<Rgb> palette = {
        {206, 112, 72},   // brick
        {176, 176, 170},  // concrete
        {130, 200, 240},  // window glass
        {244, 244, 236},  // window frames
        {248, 232, 190},  // house walls
        {214, 62, 46},    // red roof
        {136, 84, 44},    // doors
        {206, 146, 76},   // dog house planks
        {64, 112, 206},   // dog house roof
        {28, 22, 22},     // dark openings
        {36, 186, 196},   // car paint
        {44, 64, 104},    // car windows
        {44, 44, 50},     // tyres
        {206, 206, 216},  // hub caps and bumpers
        {255, 244, 150},  // head lamps
        {124, 78, 42},    // tree trunks
        {78, 178, 62},    // leaves
        {34, 124, 74},    // fir needles
        {156, 64, 52},    // chimney
        {226, 34, 34},    // tail lamps and apples
    };
    return palette;
}

// A brick wall with three rows of three framed windows; `light` bakes in how much sun it gets.
static void paintFacade(Picture& pic, PixelRect r, float light)
{
    Rgb brick = blockPalette()[BM_BRICK], mortar = {150, 120, 100};
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            int row = y / 4, shift = (row % 2) * 4;
            bool joint = y % 4 == 3 || (x + shift) % 8 == 7;
            float n = smoothNoise((float)x, (float)y, 6, 21) - 0.5f;
            Rgb c = joint ? mortar : scaleColour(brick, 1 + n * 0.2f + (latticeNoise(x / 8, row, 22) - 0.5f) * 0.15f);
            pic.at(r.x + x, r.y + y) = scaleColour(c, light);
        }
    for (int wy = 0; wy < 3; ++wy)
        for (int wx = 0; wx < 3; ++wx) {
            int x0 = r.x + 5 + wx * 20, y0 = r.y + 6 + wy * 20;
            pic.fillRect(x0, y0, 14, 13, scaleColour(blockPalette()[BM_FRAME], light));
            Rgb glass = scaleColour(blockPalette()[BM_GLASS], light * (0.85f + 0.1f * wy));
            pic.fillRect(x0 + 2, y0 + 2, 10, 9, glass);
            pic.fillRect(x0 + 6, y0 + 2, 2, 9, scaleColour(blockPalette()[BM_FRAME], light));
            for (int k = 0; k < 4; ++k)
                pic.set(x0 + 3 + k, y0 + 6 - k, scaleColour(glass, 1.25f));
            pic.fillRect(x0 - 1, y0 + 13, 16, 2, scaleColour(brick, light * 0.6f));
        }
}

// Gravel on the flat roof, with a darker rim where the parapet stands.
static void paintOfficeRoof(Picture& pic, PixelRect r)
{
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            float n = smoothNoise((float)x, (float)y, 5, 31) - 0.5f, g = latticeNoise(x, y, 32) - 0.5f;
            pic.at(r.x + x, r.y + y) = scaleColour({96, 100, 110}, 1 + n * 0.2f + g * 0.15f);
        }
    darkenBorder(pic, r.x, r.y, r.w, r.h, 3, 0.8f);
}

// Overlapping rows of red clay tiles.
static void paintRoofTiles(Picture& pic, PixelRect r, float light)
{
    Rgb tile = blockPalette()[BM_ROOF_RED];
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            int row = y / 6, shift = (row % 2) * 4;
            float k = 1.0f - (y % 6) * 0.05f;
            if ((x + shift) % 8 == 0)
                k *= 0.75f;
            k += (latticeNoise((x + shift) / 8, row, 41) - 0.5f) * 0.15f;
            pic.at(r.x + x, r.y + y) = scaleColour(tile, k * light);
        }
}

void paintBlocksSheet(const std::string& root)
{
    Picture pic(BLOCKS_SIZE, BLOCKS_SIZE, {128, 128, 128});
    paintSwatches(pic, blockPalette(), 201);
    paintFacade(pic, FACADE_LIT, 0.9f);
    paintFacade(pic, FACADE_DARK, 0.62f);
    paintOfficeRoof(pic, OFFICE_ROOF);
    paintRoofTiles(pic, ROOF_TILES_TOP, 1.0f);
    paintRoofTiles(pic, ROOF_TILES_LIT, 0.8f);
    paintRoofTiles(pic, ROOF_TILES_DARK, 0.6f);
    writeBmp(root + "/textures/blocks.bmp", pic);
}
