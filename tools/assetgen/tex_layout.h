// Where things lie in the world pictures: material palettes and painted rectangles shared by
// the painters and the models textured from them.
#pragma once

#include <vector>

#include "model_mesh.h"
#include "picture.h"

// players.bmp, 256 x 256: two materials per swatch row.
const int PLAYERS_SIZE = 256;
enum PlayerMaterial {
    PM_P1_SUIT,
    PM_P1_TRIM,
    PM_P1_HELMET,
    PM_P1_BOOT,
    PM_P2_SUIT,
    PM_P2_TRIM,
    PM_P2_HELMET,
    PM_P2_BOOT,
    PM_SKIN,
    PM_EYE,
    PM_PUPIL,
    PM_MOUTH,
    PM_EN_BODY,
    PM_EN_BELLY,
    PM_EN_HORN,
    PM_EN_DARK,
    PM_BADGE,
    PM_P3_SUIT,
    PM_P3_TRIM,
    PM_P3_HELMET,
    PM_P3_BOOT,
    PM_P4_SUIT,
    PM_P4_TRIM,
    PM_P4_HELMET,
    PM_P4_BOOT,
    PM_COUNT
};
const std::vector<Rgb>& playerPalette();

// blocks.bmp, 256 x 256: swatches on top, the office facade and roof below them.
const int BLOCKS_SIZE = 256;
enum BlockMaterial {
    BM_BRICK,
    BM_CONCRETE,
    BM_GLASS,
    BM_FRAME,
    BM_HOUSE_WALL,
    BM_ROOF_RED,
    BM_DOOR,
    BM_WOOD,
    BM_DOG_ROOF,
    BM_HOLE,
    BM_CAR,
    BM_CAR_GLASS,
    BM_TYRE,
    BM_HUB,
    BM_LAMP,
    BM_TRUNK,
    BM_LEAVES,
    BM_FIR,
    BM_CHIMNEY,
    BM_TAIL_LIGHT,
    BM_COUNT
};
const std::vector<Rgb>& blockPalette();
const PixelRect FACADE_LIT = {0, 176, 64, 64};
const PixelRect FACADE_DARK = {64, 176, 64, 64};
const PixelRect OFFICE_ROOF = {128, 176, 64, 64};
const PixelRect ROOF_TILES_LIT = {192, 176, 32, 32};
const PixelRect ROOF_TILES_DARK = {224, 176, 32, 32};
const PixelRect ROOF_TILES_TOP = {192, 208, 32, 32};

// varius.bmp (+ variusA.bmp), 512 x 512: four materials per swatch row, then wall, exit, fire and sky.
const int VARIUS_SIZE = 512;
enum VariusMaterial {
    VM_BOMB,
    VM_BOMB_CAP,
    VM_FUSE,
    VM_SPARK,
    VM_SPARK_HOT,
    VM_EXIT_STONE,
    VM_EXIT_GLOW,
    VM_EXIT_ARROW,
    VM_STONE_CAP,
    VM_COUNT
};
const std::vector<Rgb>& variusPalette();
const PixelRect WALL_SIDE_LIT = {0, 64, 128, 128};
const PixelRect WALL_SIDE_DARK = {128, 64, 128, 128};
const PixelRect WALL_TOP = {256, 64, 128, 128};
const PixelRect EXIT_PORTAL = {384, 64, 128, 128};
const PixelRect FIRE_SIDE = {0, 192, 128, 128};
const PixelRect FIRE_TOP = {128, 192, 128, 128};
const PixelRect SKY_BAND = {0, 320, 512, 96};
const PixelRect HILLS_BAND = {0, 416, 512, 96};

// digits.bmp (+ digitsA.bmp), 256 x 256: ten digits and two symbols, then the power icons on their
// coloured plates, each also in a darker copy for the faces that stay upright while a pick-up spins.
const int DIGITS_SIZE = 256;
const int GLYPH_W = 16, GLYPH_H = 24, GLYPH_COUNT = 12;
const int ICON_SIZE = 32, ICON_COUNT = 12;
// Digits 0-9 are single width; k = 10 (infinity) and 11 (dash) span both digit places.
inline PixelRect glyphRect(int k)
{
    return k < 10 ? PixelRect{k * GLYPH_W, 0, GLYPH_W, GLYPH_H} : PixelRect{160 + (k - 10) * 2 * GLYPH_W, 0, 2 * GLYPH_W, GLYPH_H};
}
inline PixelRect iconRect(int kind) { return {(kind % 8) * ICON_SIZE, 32 + (kind / 8) * ICON_SIZE, ICON_SIZE, ICON_SIZE}; }
inline PixelRect iconDarkRect(int kind)
{
    PixelRect r = iconRect(kind);
    r.y += 64;
    return r;
}

// One power-up's icon, ICON_SIZE square, as the pick-ups and the panel show it, and whether its plate covers
// a pixel (the rest is transparent in the sheet's mask): the help screen shows the same pictures.
Picture powerUpIcon(int kind);
bool powerUpIconCovers(int x, int y);

// Painters of the four sheets (the floor is painted alone in world_textures.cpp).
void paintPlayersSheet(const std::string& root);
void paintBlocksSheet(const std::string& root);
void paintVariusSheet(const std::string& root);
void paintDigitsSheet(const std::string& root);

// Model groups, written in catalogue order by generateModels.
void writeHudModels(const std::string& root);     // d_*, pd_*, p_*
void writeActorModels(const std::string& root);   // p1_*, p2_*, e_*, p3_*, p4_*
void writeVariusModels(const std::string& root);  // sky, skyMask, wall, bomb, fire, exit
void writeBlockModels(const std::string& root);   // b_*
