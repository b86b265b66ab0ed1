// Player controls: key tables, direction bits, letter case, bomb drops and remote detonation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/keys.h"
#include "support/driver.h"
#include "support/sound_recorder.h"
#include "world/world.h"

namespace {

// One case of held keys and the moveBits each player must show after one processKeys pass; bits1
// is player one's, bits2 player two's.
struct HeldCase {
    const char* name;
    std::vector<int> special;   // GLUT special codes held
    std::string chars;          // characters held
    unsigned bits1, bits2;
};

TEST(Controls, HeldKeysBecomeMoveBits)
{
    // The expected bits read as right 1, left 2, down 4 and up 8. Player two uses d, a, s and w
    // for the same bits, and x and z share s's bit. Opposite keys do not cancel, so left and right
    // give 1 + 2 = 3 and all four arrows give 15.
    const HeldCase cases[] = {
        {"nothing", {}, "", 0, 0},
        {"right and down", {KEY_RIGHT, KEY_DOWN}, "", 5, 0},
        {"left and right", {KEY_LEFT, KEY_RIGHT}, "", 3, 0},
        {"all four arrows", {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN}, "", 15, 0},
        {"up", {KEY_UP}, "", 8, 0},
        {"d and w", {}, "dw", 0, 9},
        {"s and x give one bit", {}, "sx", 0, 4},
        {"z alone", {}, "z", 0, 4},
        {"a", {}, "a", 0, 2},
        {"upper case moves nobody", {}, "WASDZX", 0, 0},
        {"both players", {KEY_LEFT}, "d", 2, 1},
    };
    for (const HeldCase& c : cases) {
        // Each case relies on starting play again with no key held from the case before; otherwise
        // "left and right" would keep the earlier down bit and read 7.
        startPlay("P p\n", true);
        // Filling the bits first shows that processKeys assigns them whole: the "nothing" case
        // must come out 0, not 0xff.
        player1.moveBits = player2.moveBits = 0xff;
        for (int key : c.special)
            holdSpecial(key);
        for (char ch : c.chars)
            holdKey((unsigned char)ch);
        // processKeys alone turns the tables into bits, without a world step that could move
        // anyone.
        processKeys();
        EXPECT_EQ(player1.moveBits, c.bits1) << c.name;
        EXPECT_EQ(player2.moveBits, c.bits2) << c.name;
    }
}

TEST(Controls, ReleasingALetterClearsEveryFormOfIt)
{
    // Each case presses one code, lets go with another, and states whether the entry of the
    // pressed code must still read held.
    const struct {
        unsigned char down, up;
        bool stillHeld;
    } cases[] = {{'a', 'A', false}, {'A', 'a', false}, {'a', 'a', false}, {'a', 'b', true}, {'1', '!', true},
                 // Ctrl pressed or let go while the letter was held
                 {'a', 1, false}, {1, 'a', false}, {'w', 23, false}, {'D', 4, false},
                 // Backspace, Tab and Enter are keys of their own, not Ctrl+H, I and M
                 {8, 'h', true}, {9, 'i', true}, {13, 'm', true}, {'i', 9, true}, {'m', 13, true}};
    for (const auto& c : cases) {
        // Emptied for each case, so only this case's press can leave keys[c.down] set.
        clearKeys();
        keyDown(c.down, 0, 0);
        keyUp(c.up, 0, 0);
        // Worked: 'w' is 119 and Ctrl+W arrives as 23, its low five bits, so that release clears
        // the 'w' entry; '1' and '!' are not forms of one letter, so '1' stays held.
        EXPECT_EQ(keys[c.down], c.stillHeld) << c.down << " released as " << c.up;
    }
}

TEST(Controls, ShiftChangedDuringAHoldDoesNotLeavePlayerTwoWalking)
{
    startPlay("P p\n", true);
    holdKey('a');
    runFrame();
    EXPECT_EQ(player2.moveBits, 2u);
    // The release arrives upper case, as when Shift went down mid-hold; it still must clear the
    // lower-case entry that gave player two's left bit 2.
    releaseKey('A');
    runFrame();
    EXPECT_EQ(player2.moveBits, 0u);
}

TEST(Controls, KeyPressedAndReleasedBetweenFramesDoesNothing)
{
    startPlay("P\n");
    // Enter is player one's drop key. Both presses are undone before any frame runs, so the frame
    // sees no key and x stays at its start, 0.5.
    holdKey(13);
    releaseKey(13);
    holdSpecial(KEY_RIGHT);
    releaseSpecial(KEY_RIGHT);
    runFrame();
    EXPECT_TRUE(bombs.empty());
    EXPECT_EQ(player1.x, 0.5);
}

TEST(Controls, OutOfRangeSpecialCodesAreIgnored)
{
    clearKeys();
    // Codes 0, 300 and -5 fall outside the table and change no entry.
    specialDown(0, 0, 0);
    specialDown(300, 0, 0);
    specialDown(-5, 0, 0);
    for (bool held : specialKeys)
        EXPECT_FALSE(held);
    // The table index is the code less one, so 256, the top valid code, lands on entry 255.
    specialDown(256, 0, 0);
    EXPECT_TRUE(specialKeys[255]);
    specialUp(256, 0, 0);
    EXPECT_FALSE(specialKeys[255]);
}

TEST(Controls, BombLandsOnTheCentreOfThePlayersCell)
{
    startPlay("P\n");
    player1.x = 3.7;
    player1.z = 2.2;
    holdKey(13);
    // A zero-length step keeps the fuse at its starting 3.0 for the check below.
    runFrame(0.0);
    ASSERT_EQ(bombs.size(), 1u);
    const Bomb* bomb = bombs.front();
    // The bomb snaps to its cell's centre: 3.7 lies in cell 3, giving 3.5, and 2.2 lies in cell 2,
    // giving 2.5.
    EXPECT_EQ(bomb->x, 3.5);
    EXPECT_EQ(bomb->z, 2.5);
    EXPECT_EQ(bomb->owner, player1.id);
    EXPECT_EQ(bomb->fuse, 3.0);
    EXPECT_EQ(bomb->flameCount, 4);
    EXPECT_EQ(bomb->flameLife, 0.05);
    // The drop sound plays once, on channel 4.
    EXPECT_EQ(channelsPlayed("drop"), std::vector<int>{4});
}

TEST(Controls, PowersShapeTheBomb)
{
    // The detonator power stretches the fuse to 1000000.0 and super bombs raise the flames from 4
    // to 20; both powers together give both changes.
    const struct {
        unsigned powers;
        double fuse;
        int flames;
    } cases[] = {{POWER_DETONATOR, 1000000.0, 4}, {POWER_SUPER_BOMBS, 3.0, 20}, {POWER_DETONATOR | POWER_SUPER_BOMBS, 1000000.0, 20}};
    for (const auto& c : cases) {
        startPlay("P\n");
        player1.powerFlags = c.powers;
        // The bomb's flameLife is copied from fireRad, so it reads 0.35 here against the 0.05 of a
        // player left as started.
        player1.fireRad = 0.35;
        holdKey(13);
        runFrame(0.0);
        ASSERT_EQ(bombs.size(), 1u);
        EXPECT_EQ(bombs.front()->fuse, c.fuse);
        EXPECT_EQ(bombs.front()->flameCount, c.flames);
        EXPECT_EQ(bombs.front()->flameLife, 0.35);
    }
}

TEST(Controls, BombLimitCountsOnlyOwnBombs)
{
    startPlay("P p\n", true);
    player1.x = 6.5;
    placeBomb(20.5, 20.5, player2.id, 0.05, 3.0, 4);
    holdKey(13);
    runFrame(0.0);
    EXPECT_EQ(bombs.size(), 2u) << "player 2's bomb does not count against player 1";
    // Moving to another cell first, so a refusal below comes from the limit of one own bomb and
    // not from a cell already taken.
    player1.x = 8.5;
    runFrame(0.0);
    EXPECT_EQ(bombs.size(), 2u) << "limit 1 reached";
    // Raising the limit lets the still-held key drop a third bomb at 8.5 without pressing again.
    player1.bombLimit = 2;
    runFrame(0.0);
    EXPECT_EQ(bombs.size(), 3u);
}

TEST(Controls, HeldDropKeyPlacesTheNextBombOnceTheLastHasGone)
{
    startPlay("P\n");
    player1.powerFlags = POWER_GOD;  // his own flames must not end the walk
    holdKey(13);
    // Three frames of a held key still give one bomb, as the limit of one stops the rest.
    runFrames(3, 0.0);
    ASSERT_EQ(bombs.size(), 1u);
    // A fuse below zero makes the bomb burst in the next frame's bomb pass.
    bombs.front()->fuse = -1.0;
    player1.x = 5.2;
    runFrame(0.0);  // keys first: the old bomb still counts; then it bursts
    EXPECT_TRUE(bombs.empty());
    // Now no own bomb is left, so the same held key drops at the centre of 5.2's cell, 5.5.
    runFrame(0.0);
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs.front()->x, 5.5);
}

TEST(Controls, UnlimitedBombsOnePerCellWhileWalking)
{
    startPlay("P\n");
    player1.powerFlags = POWER_UNLIMITED;
    holdKey(13);
    holdSpecial(KEY_RIGHT);
    runFrames(18, 0.05);  // from 0.5 to 4.75 at 0.25 a frame: cells 0 to 4
    EXPECT_EQ(bombs.size(), 5u);
    double x = 0.5;
    // bombs keeps drop order, so the bombs read 0.5, 1.5 and onwards, one per cell passed.
    for (const Bomb* bomb : bombs) {
        EXPECT_EQ(bomb->x, x);
        x += 1.0;
    }
}

TEST(Controls, DropOntoAnotherPlayersBombDoesNothing)
{
    startPlay("P p\n", true);
    placeBomb(0.5, 0.5, player2.id, 0.05, 3.0, 4);
    // Sounds are cleared so the check sees only what this frame played.
    clearSoundCalls();
    holdKey(13);
    runFrame(0.0);
    // Player one starts on the cell of player two's bomb, so the drop is refused and the count
    // stays 1.
    EXPECT_EQ(bombs.size(), 1u);
    EXPECT_TRUE(channelsPlayed("drop").empty());
}

TEST(Controls, PlayerTwoKeysDoNothingInAOnePlayerGame)
{
    startPlay("P\n");
    player2.x = 7.5;
    player2.z = 7.5;
    player2.powerFlags = POWER_DETONATOR;
    placeBomb(9.5, 9.5, player2.id, 0.05, 1000000.0, 4);
    // Tab drops, q and ` set off bombs and d walks for player two; none may act when the game has
    // one player.
    for (unsigned char key : {(unsigned char)9, (unsigned char)'q', (unsigned char)'`', (unsigned char)'d'})
        holdKey(key);
    runFrames(3, 0.0);
    EXPECT_EQ(bombs.size(), 1u) << "no stale-position drop";
    // The bomb's fuse stays untouched, so no detonation reached it.
    EXPECT_EQ(bombs.front()->fuse, 1000000.0) << "no detonation";
    EXPECT_EQ(player2.moveBits, 0u);
    EXPECT_EQ(player2.x, 7.5);
}

TEST(Controls, DetonationSetsOffOnlyTheOldestOwnBomb)
{
    const struct {
        const char* name;
        unsigned powers;
        double oldest, newer, others;
    } cases[] = {
        {"without the power", 0, 1000000.0, 1000000.0, 1000000.0},
        {"with it", POWER_DETONATOR, 0.0, 1000000.0, 1000000.0},
    };
    for (const auto& c : cases) {
        startPlay("P\n");
        player1.powerFlags = c.powers;
        // The list holds bombs in placement order. The foreign bomb goes first, so the oldest bomb
        // overall is not player one's.
        placeBomb(9.5, 9.5, 999, 0.05, 1000000.0, 4);  // someone else's, older
        placeBomb(3.5, 3.5, player1.id, 0.05, 1000000.0, 4);
        placeBomb(5.5, 5.5, player1.id, 0.05, 1000000.0, 4);
        holdKey(8);
        // Backspace is player one's detonate key. Only the fuse of his oldest own bomb, at 3.5,
        // drops to 0.0, and only with the power.
        processKeys();
        auto it = bombs.begin();
        EXPECT_EQ((*it++)->fuse, c.others) << c.name;
        EXPECT_EQ((*it++)->fuse, c.oldest) << c.name;
        EXPECT_EQ((*it++)->fuse, c.newer) << c.name;
    }
}

// Held, the key leaves a fuse already below zero to the bomb pass: one bomb goes off every second frame,
// oldest first, for either player.
TEST(Controls, HeldDetonationSetsOffTheBombsOneAfterAnother)
{
    const struct {
        bool twoPlayers;
        unsigned char key;
    } cases[] = {{false, 8}, {true, 'q'}, {true, '`'}};
    for (const auto& c : cases) {
        startPlay("P      p\n", c.twoPlayers);
        // Backspace acts for player one; q and ` both act for player two.
        Actor& player = c.key == 8 ? player1 : player2;
        player.powerFlags = POWER_DETONATOR;
        for (double x : {3.5, 9.5, 15.5})
            placeBomb(x, 6.5, player.id, 0.05, 1000000.0, 4);
        holdKey(c.key);
        std::vector<size_t> left;
        std::vector<double> oldest;
        // The expected counts show one bomb gone after frames 2, 4 and 6, oldest first, while the
        // key stays held throughout.
        for (int frame = 1; frame <= 7; ++frame) {
            runFrame(1.0 / 60.0);
            left.push_back(bombs.size());
            oldest.push_back(bombs.empty() ? -1.0 : bombs.front()->x);
        }
        EXPECT_EQ(left, (std::vector<size_t>{3, 2, 2, 1, 1, 0, 0})) << c.key;
        EXPECT_EQ(oldest, (std::vector<double>{3.5, 9.5, 9.5, 15.5, 15.5, -1.0, -1.0})) << c.key;
        releaseKey(c.key);
    }
}

TEST(Controls, DropAndDetonateInOneFrameSetsOffTheNewBomb)
{
    startPlay("P\n");
    player1.powerFlags = POWER_DETONATOR;
    holdKey(13);
    holdKey(8);
    // The fresh bomb's fuse reads 0.0 rather than 1000000.0, so within one pass the drop comes
    // before the detonation.
    processKeys();
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs.front()->fuse, 0.0);
}

TEST(Controls, PlayerTwoUsesTabAndQ)
{
    startPlay("P   p\n", true);
    player2.powerFlags = POWER_DETONATOR;
    holdKey(9);
    processKeys();
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs.front()->owner, player2.id);
    // 'p' stands in column 4 of the map, so player two's bomb lies at 4.5.
    EXPECT_EQ(bombs.front()->x, 4.5);
    // Tab is let go so that only q acts in the second pass.
    releaseKey(9);
    holdKey('q');
    processKeys();
    EXPECT_EQ(bombs.front()->fuse, 0.0);
}

}  // namespace
