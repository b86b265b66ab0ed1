// Network inputs as key events: each side plays with player 1's keys, pressed here for the player it plays;
// in a battle each player's controls go to his online seat instead.
#include "net/net_keys.h"

#include "demo/recording.h"
#include "input/keys.h"
#include "world/battle.h"
#include "world/world.h"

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

// The commands of the shared game, pressed for whoever pressed them.
static const Control commands[] = {
    {INPUT_NEW_GAME, false, '2'},        {INPUT_RESTART, false, 'R'},
    {INPUT_NEXT_MAP, true, KEY_PAGE_UP}, {INPUT_PREVIOUS_MAP, true, KEY_PAGE_DOWN},
    {INPUT_FIRST_MAP, true, KEY_HOME},   {INPUT_PAUSE, false, ' '},
    {INPUT_INFO, true, KEY_F1},
};

// A battle's commands: a new written game or the first map would leave the battle every side set up.
static const NetInput BATTLE_COMMANDS = INPUT_PAUSE | INPUT_RESTART | INPUT_INFO;

static NetGame game;

void setNetGame(const NetGame& chosen)
{
    game = chosen;
}

const NetGame& netGame()
{
    return game;
}

int netSeatOf(const NetGame& g, int player)
{
    if (!g.battle)
        return player < 2 ? player : -1;
    int online = 0;
    for (int seat = 0; seat < SEAT_COUNT; ++seat)
        if (g.seats[seat] == SEAT_ONLINE && online++ == player)
            return seat;
    return -1;
}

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

static void pressCommands(NetInput pressed, std::string& out)
{
    for (const Control& c : commands)
        if (pressed & c.bit)
            pressKey(c, true, out);
}

// A seat's held controls change only when the player's do, and only then is the change written.
static void holdSeat(int seat, NetInput input, std::string& out)
{
    ComputerInput held = {0, (input & INPUT_BOMB) != 0, (input & INPUT_DETONATE) != 0};
    const NetInput bits[4] = {INPUT_RIGHT, INPUT_LEFT, INPUT_DOWN, INPUT_UP};
    const unsigned ways[4] = {DIR_POS_X, DIR_NEG_X, DIR_POS_Z, DIR_NEG_Z};
    for (int i = 0; i < 4; ++i)
        if (input & bits[i])
            held.moveBits |= ways[i];
    const ComputerInput& now = seatInput[seat];
    if (held.moveBits == now.moveBits && held.drop == now.drop && held.detonate == now.detonate)
        return;
    int64_t values[3] = {seat, (int64_t)held.moveBits, (held.drop ? 1 : 0) | (held.detonate ? 2 : 0)};
    writeNumbers(out, REC_SEAT, values, 3);
    seatInput[seat] = held;
}

static void pressBattleInputs(int frame, const NetInput* inputs, std::string& out)
{
    for (int p = 0; p < game.players; ++p) {
        int seat = netSeatOf(game, p);
        if (seat >= 0)
            holdSeat(seat, inputs[p], out);
    }
    // Frame 0 sets the battle up and opens its setup, frame 1 starts the match: nobody's command comes between.
    if (frame == 0) {
        BattleSetup setup = {{game.seats[0], game.seats[1], game.seats[2], game.seats[3]},
                             game.winsToTake, game.hurrySeconds, game.arena};
        int64_t values[4] = {packSeats(setup.seats), setup.winsToTake, setup.hurrySeconds, setup.arena};
        writeNumbers(out, REC_SETUP, values, 4);
        battleSetup = setup;
        pressKey(Control{0, false, '4'}, true, out);
        return;
    }
    if (frame == 1) {
        pressKey(Control{0, false, 13}, true, out);
        return;
    }
    if (frame == 2) {
        pressKey(Control{0, false, '4'}, false, out);
        pressKey(Control{0, false, 13}, false, out);
    }
    NetInput pressed = 0;
    for (int p = 0; p < game.players; ++p)
        pressed |= inputs[p];
    pressCommands(pressed & BATTLE_COMMANDS, out);
}

void pressNetInputs(int frame, const NetInput* inputs, std::string& out)
{
    if (game.battle) {
        pressBattleInputs(frame, inputs, out);
        return;
    }
    for (int p = 0; p < 2; ++p)
        for (const Control& c : playerControls[p])
            if (((inputs[p] & c.bit) != 0) != holding(c))
                pressKey(c, (inputs[p] & c.bit) != 0, out);
    // The game opens as key 2 opens a two-player game.
    pressCommands((NetInput)(inputs[0] | inputs[1] | (frame == 0 ? INPUT_NEW_GAME : 0)), out);
}
