// Entries of the key tables that no physical key holds any more are let go once a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/held_keys.h"
#include "input/keys.h"
#include "support/driver.h"
#include "world/world.h"

namespace {

// A small keyboard in the window system's numbering: the key of a, Tab, the grave key and the Left arrow.
enum { KEY_A = 38, KEY_TAB = 23, KEY_GRAVE = 49, KEY_ARROW_LEFT = 113, KEY_CTRL = 37, KEY_SHIFT = 50 };

KeySet heldNow;
int reports;
bool readFake(KeySet& down)
{
    down = heldNow;
    ++reports;
    return true;
}

class HeldKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        keyboardMap = KeyboardMap();
        for (int c : {(int)'a', (int)'A', 1})
            keyboardMap.characterKeys[c].set(KEY_A);
        keyboardMap.characterKeys[9].set(KEY_TAB);
        for (int c : {'`', '~'})
            keyboardMap.characterKeys[c].set(KEY_GRAVE);
        keyboardMap.specialKeys[KEY_LEFT - 1].set(KEY_ARROW_LEFT);
        heldNow.reset();
        reports = 0;
        readHeldKeys = readFake;
        startPlay("P     p\n", true);
    }
    void TearDown() override
    {
        readHeldKeys = nullptr;
        keyboardMap = KeyboardMap();
    }
};

struct Step {
    const char* what;
    int down;       // window-system key pressed (0: none)
    int up;         // window-system key let go (0: none)
    int delivered;  // character delivered by the event, -1 for none
    bool isDown;
};

}  // namespace

// Real sequences of key events and keyboard states; after the last step every key is up, and no table entry
// may be left held.
TEST_F(HeldKeys, NoEntryOutlivesItsKeys)
{
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a, Ctrl, a up arrives as code 1, Ctrl up",
         {{"a", KEY_A, 0, 'a', true}, {"ctrl", KEY_CTRL, 0, -1, true}, {"a up", 0, KEY_A, 1, false},
          {"ctrl up", 0, KEY_CTRL, -1, false}}},
        {"Tab, Shift, Tab up arrives as nothing, Shift up",
         {{"tab", KEY_TAB, 0, 9, true}, {"shift", KEY_SHIFT, 0, -1, true}, {"tab up", 0, KEY_TAB, -1, false},
          {"shift up", 0, KEY_SHIFT, -1, false}}},
        {"grave, Shift, its release arrives as ~",
         {{"grave", KEY_GRAVE, 0, '`', true}, {"shift", KEY_SHIFT, 0, -1, true},
          {"grave up", 0, KEY_GRAVE, '~', false}, {"shift up", 0, KEY_SHIFT, -1, false}}},
        {"a let go while another window had the focus",
         {{"a", KEY_A, 0, 'a', true}, {"a up elsewhere", 0, KEY_A, -1, false}}},
    };
    for (const auto& c : cases) {
        clearKeys();
        heldNow.reset();
        for (const Step& step : c.steps) {
            if (step.down)
                heldNow.set(step.down);
            if (step.up)
                heldNow.reset(step.up);
            if (step.delivered >= 0)
                (step.isDown ? keyDown : keyUp)((unsigned char)step.delivered, 0, 0);
            runFrame(0.0);
        }
        // The check comes after the keys have acted and wants a key seen up twice, so a key that went up
        // unseen acts in two more frames at most.
        runFrame(0.0);
        runFrame(0.0);
        for (int i = 0; i < 256; ++i) {
            EXPECT_FALSE(keys[i]) << c.name << ": character " << i;
            EXPECT_FALSE(specialKeys[i]) << c.name << ": special " << i + 1;
        }
        EXPECT_EQ(player2.moveBits, 0u) << c.name;
    }
}

TEST_F(HeldKeys, EntriesOfKeysStillDownStay)
{
    heldNow.set(KEY_A);
    heldNow.set(KEY_ARROW_LEFT);
    heldNow.set(KEY_GRAVE);
    keyDown('a', 0, 0);
    keyDown('~', 0, 0);  // pressed with Shift: the grave key delivers it
    specialDown(KEY_LEFT, 0, 0);
    runFrame(0.0);
    EXPECT_TRUE(keys['a']);
    EXPECT_TRUE(keys['~']);
    EXPECT_TRUE(specialKeys[KEY_LEFT - 1]);
    EXPECT_EQ(player2.moveBits, (unsigned)DIR_NEG_X);

    heldNow.reset(KEY_ARROW_LEFT);
    runFrame(0.0);
    EXPECT_TRUE(specialKeys[KEY_LEFT - 1]) << "seen up once";
    runFrame(0.0);
    EXPECT_TRUE(keys['a']) << "only the key that went up is let go";
    EXPECT_FALSE(specialKeys[KEY_LEFT - 1]);
}

// Let go and pressed again between two checks: the window system's repeat filter drops that release and
// press together, so the entry set by the first press is all there is, and it must stay.
TEST_F(HeldKeys, KeyPressedAgainBeforeItsReleaseWasReadStays)
{
    heldNow.set(KEY_A);
    keyDown('a', 0, 0);
    runFrame(0.0);
    heldNow.reset(KEY_A);
    runFrame(0.0);
    heldNow.set(KEY_A);
    runFrame(0.0);
    runFrame(0.0);
    EXPECT_TRUE(keys['a']);
    EXPECT_EQ(player2.moveBits, (unsigned)DIR_NEG_X);
}

// Pressing stays exact: the physical check only ever lets go, it never makes one character another.
TEST_F(HeldKeys, PressesStayCaseExact)
{
    heldNow.set(KEY_A);
    keyDown('A', 0, 0);
    runFrame(0.0);
    EXPECT_TRUE(keys['A']);
    EXPECT_FALSE(keys['a']);
    EXPECT_EQ(player2.moveBits, 0u) << "A with Shift does not walk";
}

// A character no known key delivers stays while any key is down and goes once the keyboard is empty.
TEST_F(HeldKeys, UnmappedCharactersGoWhenNoKeyIsDown)
{
    heldNow.set(KEY_SHIFT);
    keyDown(0xe9, 0, 0);
    specialDown(KEY_F1 + 11, 0, 0);
    runFrame(0.0);
    EXPECT_TRUE(keys[0xe9]);
    EXPECT_TRUE(specialKeys[KEY_F1 + 10]);
    heldNow.reset();
    runFrame(0.0);
    runFrame(0.0);
    EXPECT_FALSE(keys[0xe9]);
    EXPECT_FALSE(specialKeys[KEY_F1 + 10]);
}

// Without the window system's answer the tables follow the key events alone.
TEST_F(HeldKeys, WithoutTheWindowSystemEventsAloneCount)
{
    readHeldKeys = nullptr;
    keyDown('a', 0, 0);
    runFrame(0.0);
    EXPECT_TRUE(keys['a']);
    EXPECT_EQ(player2.moveBits, (unsigned)DIR_NEG_X);
}

namespace {

// A pad holds entries too: letting go of the keyboard's hold, by a release or by the keyboard check, keeps it.
TEST_F(HeldKeys, APadsHoldOutlivesTheKeyboardsChecks)
{
    keys['a'] |= HELD_BY_PAD2;
    specialKeys[KEY_LEFT - 1] |= HELD_BY_PAD1;
    keyDown('a', 0, 0);
    keyUp('A', 0, 0);
    runFrames(3);
    EXPECT_EQ(keys['a'], HELD_BY_PAD2);
    EXPECT_EQ(specialKeys[KEY_LEFT - 1], HELD_BY_PAD1);
    EXPECT_TRUE(player2.moveBits & DIR_NEG_X);
    keys['a'] &= ~HELD_BY_PAD2;
    specialKeys[KEY_LEFT - 1] &= ~HELD_BY_PAD1;
}

}  // namespace

// A drawn frame of three simulation steps asks the keyboard once: a key whose release never came is let go
// after two drawn frames that saw it up, not after two steps of one frame.
TEST_F(HeldKeys, TheKeyboardIsAskedOnceADrawnFrame)
{
    heldNow.set(KEY_A);
    holdKey('a');
    runFrame(0.05);
    EXPECT_EQ(reports, 1);
    heldNow.reset(KEY_A);  // its release never arrives
    runFrame(0.05);
    EXPECT_EQ(reports, 2);
    EXPECT_TRUE(keys['a']) << "seen up once";
    runFrame(0.05);
    EXPECT_FALSE(keys['a']) << "seen up in two drawn frames";
}
