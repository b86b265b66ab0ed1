// Which digit models show a number, and the numbers of a player's column.
#include <gtest/gtest.h>

#include <climits>

#include "render/render.h"
#include "support/world_fixture.h"
#include "world/world.h"

TEST(NumberGlyphs, DigitsSymbolsAndTheTwoPlaceCap)
{
    struct Case {
        int value;
        bool symbol;
        int first, second;
    } cases[] = {
        {-1, true, DIGIT_SYMBOL_UNLIMITED, 0}, {-2, true, DIGIT_SYMBOL_NONE, 0},
        {-10, true, DIGIT_SYMBOL_NONE, 0},     {INT_MIN, true, DIGIT_SYMBOL_NONE, 0},
        {0, false, 0, 0},   {7, false, 0, 7},   {9, false, 0, 9},     {10, false, 1, 0},
        {12, false, 1, 2},  {99, false, 9, 9},  {100, false, 9, 9},   {119, false, 9, 9},
        {1000, false, 9, 9}, {INT_MAX, false, 9, 9},
    };
    for (const Case& c : cases) {
        NumberGlyphs g = numberGlyphs(c.value);
        EXPECT_EQ(g.symbol, c.symbol) << c.value;
        EXPECT_EQ(g.first, c.first) << c.value;
        if (!c.symbol) {
            EXPECT_EQ(g.second, c.second) << c.value;
        }
    }
}

TEST(PlayerColumn, BombsShowTheUnlimitedSymbolAndFireIsTruncated)
{
    resetWorld();
    player1.bombLimit = 4;
    EXPECT_EQ(bombsShown(player1), 4);
    player1.powerFlags = POWER_UNLIMITED | POWER_GHOST;
    EXPECT_EQ(bombsShown(player1), -1);
    player1.powerFlags = POWER_GHOST;
    EXPECT_EQ(bombsShown(player1), 4);

    player1.fireRad = 0.05;
    EXPECT_EQ(fireShown(player1), 1);
    // Seven pickups of 0.05 on top of the first 0.05 sum to just below 0.4.
    for (int pickup = 0; pickup < 7; ++pickup)
        player1.fireRad += 0.05;
    EXPECT_LT(player1.fireRad, 0.4);
    EXPECT_EQ(fireShown(player1), 7);
    player1.fireRad = 0.5;
    EXPECT_EQ(fireShown(player1), 10);
}
