// The key symbols of X's keyboard map turned into the characters and special keys GLUT delivers for them.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "shell/key_symbols.h"

TEST(KeySymbols, EveryKeyDeliversItsOwnCharacter)
{
    const struct {
        unsigned long symbol;
        int character;
    } cases[] = {
        {XK_a, 'a'},          {XK_A, 'A'},           {XK_plus, '+'},          {XK_grave, '`'},
        {XK_KP_Multiply, '*'}, {XK_KP_Add, '+'},     {XK_KP_Separator, ','},  {XK_KP_Subtract, '-'},
        {XK_KP_Decimal, '.'}, {XK_KP_Divide, '/'},   {XK_KP_0, '0'},          {XK_KP_9, '9'},
        {XK_KP_Space, ' '},   {XK_KP_Equal, '='},    {XK_KP_Enter, 13},       {XK_BackSpace, 8},
        {XK_ISO_Left_Tab, 9}, {XK_Escape, 27},       {XK_KP_Delete, 127},     {XK_Shift_L, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(characterOf(c.symbol), c.character) << std::hex << c.symbol;
}

TEST(KeySymbols, ControlAndSpecialKeys)
{
    EXPECT_EQ(controlOf('a'), 1);
    EXPECT_EQ(controlOf('2'), 0);
    EXPECT_EQ(controlOf('8'), 127);
    EXPECT_EQ(controlOf('+'), -1);
    EXPECT_EQ(specialOf(XK_F1), 1);
    EXPECT_EQ(specialOf(XK_F11), 11);
    EXPECT_EQ(specialOf(XK_KP_Left), 100);
    EXPECT_EQ(specialOf(XK_Home), 106);
    EXPECT_EQ(specialOf(XK_a), 0);
}
