// The first pad as a network game's input: the controls of player 1's pad, presses counted once.
#include <gtest/gtest.h>

#include "net/pad_input.h"

namespace {

PadState pad(std::initializer_list<PadButton> down, int stickX = 0, int stickY = 0)
{
    PadState p = {};
    p.connected = true;
    for (PadButton b : down)
        p.buttons[b] = true;
    p.stickX = stickX;
    p.stickY = stickY;
    return p;
}

TEST(PadInput, ButtonsAndStickHoldTheControls)
{
    struct Case {
        const char* what;
        PadState state;
        NetInput want;
    } cases[] = {
        {"nothing", pad({}), 0},
        {"arrows", pad({PAD_RIGHT, PAD_UP}), INPUT_RIGHT | INPUT_UP},
        {"A drops, B sets off", pad({PAD_A, PAD_B}), INPUT_BOMB | INPUT_DETONATE},
        {"stick past half its travel", pad({}, 20000, -20000), INPUT_RIGHT | INPUT_UP},
        {"stick short of half", pad({}, 15000, 15000), 0},
        {"stick left and down", pad({}, -32768, 32767), INPUT_LEFT | INPUT_DOWN},
    };
    for (const Case& c : cases) {
        PadMemory memory;
        EXPECT_EQ(padInput(c.state, memory), c.want) << c.what;
    }
}

TEST(PadInput, TheStickLetsGoOnlyInsideAThird)
{
    PadMemory memory;
    EXPECT_EQ(padInput(pad({}, 20000), memory), INPUT_RIGHT);
    EXPECT_EQ(padInput(pad({}, 12000), memory), INPUT_RIGHT);
    EXPECT_EQ(padInput(pad({}, 10000), memory), 0);
    EXPECT_EQ(padInput(pad({}, 12000), memory), 0);
}

TEST(PadInput, StartAndBackArePressedOnceWhileHeld)
{
    PadMemory memory;
    EXPECT_EQ(padInput(pad({PAD_START}), memory), INPUT_PAUSE);
    EXPECT_EQ(padInput(pad({PAD_START, PAD_BACK}), memory), INPUT_INFO);
    EXPECT_EQ(padInput(pad({PAD_START, PAD_BACK}), memory), 0);
    EXPECT_EQ(padInput(pad({}), memory), 0);
    EXPECT_EQ(padInput(pad({PAD_START}), memory), INPUT_PAUSE);
    // A pad pulled out holds nothing and forgets what it held.
    PadState gone = {};
    EXPECT_EQ(padInput(gone, memory), 0);
    EXPECT_EQ(padInput(pad({PAD_START}), memory), INPUT_PAUSE);
}

}  // namespace
