// Keyboard state: the held-key tables, the four key callbacks and the players' controls.
#include "input/keys.h"

#include <cmath>
#include <cstring>

#include "input/held_keys.h"
#include "world/battle.h"
#include "world/world.h"

unsigned char keys[256];
unsigned char specialKeys[256];
bool keyPresses[256];
bool specialPresses[256];

void keyDown(unsigned char key, int, int)
{
    keys[key] |= HELD_BY_KEYBOARD;
    keyPresses[key] = true;
}

static void releaseByKeyboard(unsigned char& entry)
{
    entry &= ~HELD_BY_KEYBOARD;
}

// Shift or Ctrl pressed or let go while a key is held changes the character of its release, so a release
// lets go of every character of its key; presses stay case-exact.
void keyUp(unsigned char key, int, int)
{
    releaseCharacter(key);
}

static bool validSpecial(int key)
{
    return key >= 1 && key <= 256;
}

void specialDown(int key, int, int)
{
    if (validSpecial(key)) {
        specialKeys[key - 1] |= HELD_BY_KEYBOARD;
        specialPresses[key - 1] = true;
    }
}

void specialUp(int key, int, int)
{
    if (validSpecial(key))
        releaseByKeyboard(specialKeys[key - 1]);
}

void clearKeys()
{
    memset(keys, 0, sizeof keys);
    memset(specialKeys, 0, sizeof specialKeys);
    memset(keyPresses, 0, sizeof keyPresses);
    memset(specialPresses, 0, sizeof specialPresses);
}

static bool special(int key)
{
    return specialKeys[key - 1];
}

static void dropBomb(const Actor& player)
{
    int count = 0;
    for (const Bomb* bomb : bombs)
        if (bomb->owner == player.id)
            ++count;
    if (count >= player.bombLimit && !(player.powerFlags & POWER_UNLIMITED))
        return;
    double fuse = (player.powerFlags & POWER_DETONATOR) ? 1000000.0 : 3.0;
    int flameCount = (player.powerFlags & POWER_SUPER_BOMBS) ? 20 : 4;
    placeBomb(std::floor(player.x) + 0.5, std::floor(player.z) + 0.5, player.id, player.fireRad, fuse, flameCount);
}

// Sets off the player's oldest bomb on the board. A fuse already below 0.0 is left alone, so that the bomb
// pass sees it: held, the key sets off one bomb every second frame, oldest first.
static void detonate(const Actor& player)
{
    if (bombs.empty() || !(player.powerFlags & POWER_DETONATOR))
        return;
    for (Bomb* bomb : bombs) {
        if (bomb->owner == player.id) {
            if (bomb->fuse > 0.0)
                bomb->fuse = 0.0;
            return;
        }
    }
}

// Player 1's keys: the arrows, Enter and Backspace.
static void arrowKeys(Actor& player)
{
    player.moveBits = 0;
    if (special(KEY_RIGHT))
        player.moveBits |= DIR_POS_X;
    if (special(KEY_LEFT))
        player.moveBits |= DIR_NEG_X;
    if (special(KEY_DOWN))
        player.moveBits |= DIR_POS_Z;
    if (special(KEY_UP))
        player.moveBits |= DIR_NEG_Z;
    if (keys[13])
        dropBomb(player);
    if (keys[8])
        detonate(player);
}

// Player 2's keys: W A S D (Z or X also down), Tab, Q or `.
static void letterKeys(Actor& player)
{
    player.moveBits = 0;
    if (keys['d'])
        player.moveBits |= DIR_POS_X;
    if (keys['a'])
        player.moveBits |= DIR_NEG_X;
    if (keys['s'] || keys['z'] || keys['x'])
        player.moveBits |= DIR_POS_Z;
    if (keys['w'])
        player.moveBits |= DIR_NEG_Z;
    if (keys[9])
        dropBomb(player);
    if (keys['`'] || keys['q'])
        detonate(player);
}

static void heldControls(Actor& player, const ComputerInput& input)
{
    player.moveBits = input.moveBits;
    if (input.drop)
        dropBomb(player);
    if (input.detonate)
        detonate(player);
}

static void playerOneKeys()
{
    arrowKeys(player1);
}

static void playerTwoKeys()
{
    player2.moveBits = 0;
    // Player 2 has no place on a one-player map: his keys would drop bombs where he last stood.
    if (!twoPlayerMode)
        return;
    // Against the computer his keys are inert: it holds his controls instead.
    if (computerPlays) {
        heldControls(player2, computerInput);
        return;
    }
    letterKeys(player2);
}

// In battle each seat's player follows the keys, pad or computer the setup gave the seat.
static void seatControls()
{
    for (int seat = 0; seat < SEAT_COUNT; ++seat) {
        Actor& player = seatActor(seat);
        if (!battleScore.standing[seat]) {
            player.moveBits = 0;
            continue;
        }
        int kind = battleSetup.seats[seat];
        if (kind == SEAT_KEYS1)
            arrowKeys(player);
        else if (kind == SEAT_KEYS2)
            letterKeys(player);
        else
            heldControls(player, seatInput[seat]);
    }
}

static bool battleScreen()
{
    return screenState == SCREEN_BATTLE_SETUP || screenState == SCREEN_ROUND_END || screenState == SCREEN_MATCH_END;
}

void processKeys()
{
    if (battleScreen()) {
        // The setup and the scores take the arrows, Enter and Space: nobody walks or drops a bomb meanwhile.
        for (int seat = 0; seat < SEAT_COUNT; ++seat)
            seatActor(seat).moveBits = 0;
    } else if (battleMode) {
        seatControls();
    } else {
        playerOneKeys();
        playerTwoKeys();
    }
    processCommandKeys();
}
