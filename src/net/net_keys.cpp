// Network inputs as key events: each side plays with player 1's keys, pressed here for the player it plays.
#include "net/net_keys.h"

#include "demo/recording.h"
#include "input/keys.h"

struct Control {
    NetInput bit;
    bool special;
    int code;
};

// Each side plays with player 1's keys; in the game the host's input holds player 1's, the joiner's player 2's.
static const Control playerControls[2][6] = {
    {{INPUT_RIGHT, true, KEY_RIGHT}, {INPUT_LEFT, true, KEY_LEFT}, {INPUT_DOWN, true, KEY_DOWN},
     {INPUT_UP, true, KEY_UP}, {INPUT_BOMB, false, 13}, {INPUT_DETONATE, false, 8}},
    {{INPUT_RIGHT, false, 'd'}, {INPUT_LEFT, false, 'a'}, {INPUT_DOWN, false, 's'}, {INPUT_UP, false, 'w'},
     {INPUT_BOMB, false, 9}, {INPUT_DETONATE, false, 'q'}},
};

// The commands of the shared game, pressed for whoever of the two pressed them.
static const Control commands[] = {
    {INPUT_NEW_GAME, false, '2'},        {INPUT_RESTART, false, 'R'},
    {INPUT_NEXT_MAP, true, KEY_PAGE_UP}, {INPUT_PREVIOUS_MAP, true, KEY_PAGE_DOWN},
    {INPUT_FIRST_MAP, true, KEY_HOME},   {INPUT_PAUSE, false, ' '},
    {INPUT_INFO, true, KEY_F1},
};

static bool holding(const Control& c)
{
    return (c.special ? specialKeys[c.code - 1] : keys[c.code]) & HELD_BY_KEYBOARD;
}

static void pressKey(const Control& c, bool down, std::string& out)
{
    if (c.special) {
        int64_t code = c.code;
        writeNumbers(out, down ? REC_SPECIAL_DOWN : REC_SPECIAL_UP, &code, 1);
        if (down)
            specialDown(c.code, 0, 0);
        else
            specialUp(c.code, 0, 0);
    } else {
        writeKey(out, down ? REC_KEY_DOWN : REC_KEY_UP, (unsigned char)c.code);
        if (down)
            keyDown((unsigned char)c.code, 0, 0);
        else
            keyUp((unsigned char)c.code, 0, 0);
    }
}

void pressNetInputs(int frame, NetInput player1, NetInput player2, std::string& out)
{
    const NetInput inputs[2] = {player1, player2};
    for (int p = 0; p < 2; ++p)
        for (const Control& c : playerControls[p])
            if (((inputs[p] & c.bit) != 0) != holding(c))
                pressKey(c, (inputs[p] & c.bit) != 0, out);
    // The game opens as key 2 opens a two-player game.
    NetInput pressed = (NetInput)(player1 | player2 | (frame == 0 ? INPUT_NEW_GAME : 0));
    for (const Control& c : commands)
        if (pressed & c.bit)
            pressKey(c, true, out);
}
