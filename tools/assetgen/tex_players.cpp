// players.bmp: the colours of the four players and of the enemy, as shade swatches.
#include "tex_layout.h"
#include "tex_paint.h"

const std::vector<Rgb>& playerPalette()
{
    static const std::vector<Rgb> palette = {
        {236, 240, 248},  // player 1 suit: white
        {40, 96, 230},    // player 1 belt and gloves: blue
        {232, 44, 40},    // player 1 helmet: red
        {34, 66, 180},    // player 1 boots
        {58, 60, 70},     // player 2 suit: black
        {50, 200, 80},    // player 2 belt and gloves: green
        {255, 212, 30},   // player 2 helmet: yellow
        {30, 140, 56},    // player 2 boots
        {250, 200, 160},  // skin
        {252, 252, 252},  // eye white
        {22, 22, 32},     // pupil
        {160, 24, 48},    // mouth
        {156, 64, 214},   // enemy body: purple
        {214, 168, 245},  // enemy belly
        {248, 238, 204},  // horns and teeth
        {92, 32, 124},    // enemy feet and crown
        {255, 160, 30},   // badges
        // Players 3 and 4 come after, so the swatches of the others stay where they were.
        {60, 200, 90},    // player 3 suit: green
        {245, 245, 250},  // player 3 belt and gloves: white
        {40, 210, 240},   // player 3 helmet: cyan
        {26, 110, 140},   // player 3 boots
        {250, 110, 180},  // player 4 suit: pink
        {70, 40, 100},    // player 4 belt and gloves: dark plum
        {255, 60, 150},   // player 4 helmet: hot pink
        {150, 30, 100},   // player 4 boots
    };
    return palette;
}

void paintPlayersSheet(const std::string& root)
{
    Picture pic(PLAYERS_SIZE, PLAYERS_SIZE, {128, 128, 128});
    paintSwatches(pic, playerPalette(), 101);
    writeBmp(root + "/textures/players.bmp", pic);
}
