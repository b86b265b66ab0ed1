// Pads through SDL's virtual joysticks: the real pad layer and SDL's controller mapping, no hardware.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "input/keys.h"
#include "pad/pad.h"
#include "support/driver.h"
#include "support/sound_recorder.h"
#include "support/world_fixture.h"
#include "world/battle.h"
#include "world/battle_flow.h"
#include "world/flow.h"
#include "world/world.h"

namespace {

// A virtual pad as SDL describes it: every standard button and axis, which SDL maps as a game controller.
struct VirtualPad {
    SDL_Joystick* joystick = nullptr;

    void plugIn()
    {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(index)) << "SDL maps the virtual pad as a game controller";
        joystick = SDL_JoystickOpen(index);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
    }

    void pullOut()
    {
        if (!joystick)
            return;
        SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == id)
                SDL_JoystickDetachVirtual(index);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
    }

    void button(SDL_GameControllerButton which, bool down)
    {
        SDL_JoystickSetVirtualButton(joystick, which, down ? 1 : 0);
    }

    void stick(int x, int y)
    {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, (Sint16)x);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, (Sint16)y);
    }
};

class Pads : public ::testing::Test {
protected:
    VirtualPad pad1, pad2;

    static void SetUpTestSuite() { ASSERT_TRUE(padInit()) << SDL_GetError(); }

    void TearDown() override
    {
        pad1.pullOut();
        pad2.pullOut();
        readPads();  // the pads let go of everything before the next test
        clearKeys();
    }

    // Two pads in their slots, in a two-player game on the given map.
    void twoPads(const char* map)
    {
        startPlay(map, true);
        pad1.plugIn();
        pad2.plugIn();
        readPads();
    }
};

std::vector<std::string> heldEntries()
{
    std::vector<std::string> held;
    for (int i = 0; i < 256; ++i) {
        if (keys[i])
            held.push_back("key " + std::to_string(i) + " by " + std::to_string(keys[i]));
        if (specialKeys[i])
            held.push_back("special " + std::to_string(i + 1) + " by " + std::to_string(specialKeys[i]));
    }
    return held;
}

std::string key(int code, int by)
{
    return "key " + std::to_string(code) + " by " + std::to_string(by);
}

std::string special(int code, int by)
{
    return "special " + std::to_string(code) + " by " + std::to_string(by);
}

TEST_F(Pads, StartingThemPrintsNothingAndLeavesCtrlCAlone)
{
    padClose();
    ConsoleCapture console;
    ASSERT_TRUE(padInit());
    EXPECT_EQ(console.text(), "");
    struct sigaction interrupt, terminate;
    sigaction(SIGINT, nullptr, &interrupt);
    sigaction(SIGTERM, nullptr, &terminate);
    EXPECT_EQ(interrupt.sa_handler, SIG_DFL);
    EXPECT_EQ(terminate.sa_handler, SIG_DFL);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO)) << "no SDL window beside GLUT's";
}

TEST_F(Pads, EachButtonHoldsItsPlayersKeyWhileDown)
{
    twoPads("P p\n");
    const int by1 = HELD_BY_PAD1, by2 = HELD_BY_PAD2;
    const struct {
        VirtualPad* pad;
        SDL_GameControllerButton button;
        std::string entry;
    } cases[] = {
        {&pad1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, special(KEY_RIGHT, by1)},
        {&pad1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, special(KEY_LEFT, by1)},
        {&pad1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, special(KEY_DOWN, by1)},
        {&pad1, SDL_CONTROLLER_BUTTON_DPAD_UP, special(KEY_UP, by1)},
        {&pad1, SDL_CONTROLLER_BUTTON_A, key(13, by1)},
        {&pad1, SDL_CONTROLLER_BUTTON_B, key(8, by1)},
        {&pad1, SDL_CONTROLLER_BUTTON_START, key(' ', by1)},
        {&pad1, SDL_CONTROLLER_BUTTON_BACK, special(KEY_F1, by1)},
        {&pad2, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, key('d', by2)},
        {&pad2, SDL_CONTROLLER_BUTTON_DPAD_LEFT, key('a', by2)},
        {&pad2, SDL_CONTROLLER_BUTTON_DPAD_DOWN, key('s', by2)},
        {&pad2, SDL_CONTROLLER_BUTTON_DPAD_UP, key('w', by2)},
        {&pad2, SDL_CONTROLLER_BUTTON_A, key(9, by2)},
        {&pad2, SDL_CONTROLLER_BUTTON_B, key('q', by2)},
        {&pad2, SDL_CONTROLLER_BUTTON_START, key(' ', by2)},
        {&pad2, SDL_CONTROLLER_BUTTON_BACK, special(KEY_F1, by2)},
    };
    for (const auto& c : cases) {
        const char* name = SDL_GameControllerGetStringForButton(c.button);
        c.pad->button(c.button, true);
        readPads();
        readPads();  // held, not pressed again
        EXPECT_EQ(heldEntries(), std::vector<std::string>{c.entry}) << name;
        c.pad->button(c.button, false);
        readPads();
        EXPECT_EQ(heldEntries(), std::vector<std::string>{}) << name << " released";
    }
    const SDL_GameControllerButton unused[] = {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
                                               SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                               SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_LEFTSTICK};
    for (SDL_GameControllerButton button : unused) {
        pad1.button(button, true);
        pad2.button(button, true);
    }
    readPads();
    EXPECT_EQ(heldEntries(), std::vector<std::string>{}) << "other buttons hold nothing";
}

// What a recorder reads: each change as the key event of its player's key, the tables left alone for the key
// callbacks to change, as a replay's key events will.
std::vector<std::string> padKeyEvents()
{
    PadKeyEvent events[PAD_KEY_EVENTS];
    int count = readPadKeys(events);
    std::vector<std::string> seen;
    for (int i = 0; i < count; ++i)
        seen.push_back((events[i].special ? "special " : "key ") + std::to_string(events[i].code) +
                       (events[i].down ? " down" : " up"));
    return seen;
}

TEST_F(Pads, ARecorderReadsEachChangeAsItsPlayersKeyEvent)
{
    twoPads("P p\n");
    const struct {
        VirtualPad* pad;
        SDL_GameControllerButton button;
        std::string key;
    } cases[] = {
        {&pad1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "special 102"}, {&pad1, SDL_CONTROLLER_BUTTON_DPAD_UP, "special 101"},
        {&pad1, SDL_CONTROLLER_BUTTON_A, "key 13"},               {&pad1, SDL_CONTROLLER_BUTTON_B, "key 8"},
        {&pad1, SDL_CONTROLLER_BUTTON_START, "key 32"},           {&pad1, SDL_CONTROLLER_BUTTON_BACK, "special 1"},
        {&pad2, SDL_CONTROLLER_BUTTON_DPAD_LEFT, "key 97"},       {&pad2, SDL_CONTROLLER_BUTTON_DPAD_DOWN, "key 115"},
        {&pad2, SDL_CONTROLLER_BUTTON_A, "key 9"},                {&pad2, SDL_CONTROLLER_BUTTON_B, "key 113"},
    };
    for (const auto& c : cases) {
        const char* name = SDL_GameControllerGetStringForButton(c.button);
        c.pad->button(c.button, true);
        EXPECT_EQ(padKeyEvents(), std::vector<std::string>{c.key + " down"}) << name;
        EXPECT_EQ(padKeyEvents(), std::vector<std::string>{}) << name << " held: no second press";
        EXPECT_EQ(heldEntries(), std::vector<std::string>{}) << name << ": the key tables are the callbacks' to change";
        c.pad->button(c.button, false);
        EXPECT_EQ(padKeyEvents(), std::vector<std::string>{c.key + " up"}) << name;
    }
    // Both pads at once, the stick among them; pulled out, a pad lets go of what it held.
    pad1.stick(32767, 0);
    pad2.button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(padKeyEvents(), (std::vector<std::string>{"special 102 down", "key 32 down"}));
    pad2.pullOut();
    EXPECT_EQ(padKeyEvents(), std::vector<std::string>{"key 32 up"});
    // Player 2's pad has no part in a one-player game: its presses are no keys there either.
    twoPlayerMode = false;
    pad2.plugIn();
    pad2.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(padKeyEvents(), std::vector<std::string>{});
    pad1.stick(0, 0);
    EXPECT_EQ(padKeyEvents(), std::vector<std::string>{"special 102 up"});
}

TEST_F(Pads, ButtonsActThroughTheGamesRules)
{
    twoPads("P   p\n");
    player1.powerFlags = player2.powerFlags = POWER_DETONATOR;
    pad1.button(SDL_CONTROLLER_BUTTON_A, true);
    pad2.button(SDL_CONTROLLER_BUTTON_A, true);
    runFrame(0.0);
    pad1.button(SDL_CONTROLLER_BUTTON_A, false);
    pad2.button(SDL_CONTROLLER_BUTTON_A, false);
    ASSERT_EQ(bombs.size(), 2u);
    EXPECT_EQ(bombs.front()->owner, player1.id);
    EXPECT_EQ(bombs.back()->owner, player2.id);

    pad2.button(SDL_CONTROLLER_BUTTON_B, true);
    runFrame(0.0);
    pad2.button(SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_EQ(bombs.front()->fuse, 1000000.0) << "player 1's bomb waits";
    EXPECT_EQ(bombs.back()->fuse, 0.0) << "player 2's B set his off";

    // Start held for several frames pauses once; the next press continues.
    pad1.button(SDL_CONTROLLER_BUTTON_START, true);
    runFrames(3);
    EXPECT_TRUE(clockPaused);
    pad1.button(SDL_CONTROLLER_BUTTON_START, false);
    runFrame();
    EXPECT_TRUE(clockPaused);
    pad2.button(SDL_CONTROLLER_BUTTON_START, true);
    runFrames(3);
    pad2.button(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_FALSE(clockPaused);

    pad1.button(SDL_CONTROLLER_BUTTON_BACK, true);
    runFrames(3);
    pad1.button(SDL_CONTROLLER_BUTTON_BACK, false);
    runFrame();
    EXPECT_EQ(screenState, SCREEN_INFO);
    pad1.button(SDL_CONTROLLER_BUTTON_BACK, true);
    runFrame();
    EXPECT_EQ(screenState, SCREEN_NONE);
}

// The stick walks past half its travel and keeps walking down to a third, in all four directions.
TEST_F(Pads, StickHasADeadZoneAndNoJitterAtItsEdge)
{
    twoPads("P p\n");
    const struct {
        int x, y;
        unsigned bits;
    } steps[] = {
        {0, 0, 0},           {12000, 0, 0},       {16384, 0, 0},           {16385, 0, DIR_POS_X},
        {15000, 0, 1},       {16500, 0, 1},       {15000, 0, 1},           {10924, 0, 1},
        {10923, 0, 0},       {16000, 0, 0},       {-16385, 0, DIR_NEG_X},  {-11000, 0, 2},
        {-10000, 0, 0},      {0, 20000, DIR_POS_Z}, {0, -32768, DIR_NEG_Z}, {23170, 23170, DIR_POS_X | DIR_POS_Z},
        {32767, 8000, 1},    {-32768, -32768, 10}, {3000, -3000, 0},
    };
    for (VirtualPad* pad : {&pad1, &pad2}) {
        Actor& player = pad == &pad1 ? player1 : player2;
        for (const auto& s : steps) {
            pad->stick(s.x, s.y);
            runFrame(0.0);
            EXPECT_EQ(player.moveBits, s.bits) << "stick at " << s.x << ", " << s.y;
        }
    }
    EXPECT_EQ(player1.moveBits, 0u);
    EXPECT_EQ(player2.moveBits, 0u);
}

TEST_F(Pads, DPadAndStickTogetherHoldOneDirection)
{
    twoPads("P p\n");
    pad1.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad1.stick(-30000, 0);
    runFrame(0.0);
    EXPECT_EQ(player1.moveBits, DIR_NEG_X);
    pad1.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    runFrame(0.0);
    EXPECT_EQ(player1.moveBits, DIR_NEG_X) << "the stick still holds it";
    pad1.stick(0, 0);
    runFrame(0.0);
    EXPECT_EQ(player1.moveBits, 0u);
}

TEST_F(Pads, PadAndKeyboardOnOneKeyReleaseInEitherOrder)
{
    const struct {
        const char* name;
        bool padFirst;       // the pad lets go first
        bool playerTwo;
    } cases[] = {{"pad lets go first", true, false}, {"keyboard lets go first", false, false},
                 {"player 2, pad first", true, true}, {"player 2, keyboard first", false, true}};
    for (const auto& c : cases) {
        twoPads("P  p\n");
        VirtualPad& pad = c.playerTwo ? pad2 : pad1;
        Actor& player = c.playerTwo ? player2 : player1;
        auto keyboard = [&](bool down) {
            if (c.playerTwo)
                down ? holdKey('d') : releaseKey('d');
            else
                down ? holdSpecial(KEY_RIGHT) : releaseSpecial(KEY_RIGHT);
        };
        keyboard(true);
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
        runFrame(0.0);
        EXPECT_EQ(player.moveBits, DIR_POS_X) << c.name;
        if (c.padFirst)
            pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
        else
            keyboard(false);
        runFrame(0.0);
        EXPECT_EQ(player.moveBits, DIR_POS_X) << c.name << ": the other still holds it";
        if (c.padFirst)
            keyboard(false);
        else
            pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
        runFrame(0.0);
        EXPECT_EQ(player.moveBits, 0u) << c.name << ": both let go";
        pad1.pullOut();
        pad2.pullOut();
        readPads();
    }
}

TEST_F(Pads, KeyboardReleasingAShiftedLetterLeavesThePadsHold)
{
    twoPads("P  p\n");
    pad2.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    holdKey('a');
    runFrame(0.0);
    releaseKey('A');
    runFrame(0.0);
    EXPECT_EQ(player2.moveBits, DIR_NEG_X);
    EXPECT_EQ(keys['a'], HELD_BY_PAD2);
}

TEST_F(Pads, PullingAPadOutReleasesEverythingItHeld)
{
    twoPads("P   p\n");
    holdSpecial(KEY_UP);  // the keyboard's hold outlives the pad
    pad1.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad1.button(SDL_CONTROLLER_BUTTON_B, true);
    pad2.stick(0, 30000);
    pad2.button(SDL_CONTROLLER_BUTTON_A, true);
    runFrame(0.0);
    EXPECT_EQ(player1.moveBits, DIR_POS_X | DIR_NEG_Z);
    EXPECT_EQ(player2.moveBits, DIR_POS_Z);
    pad1.pullOut();
    runFrame(0.0);
    EXPECT_EQ(player1.moveBits, DIR_NEG_Z);
    EXPECT_EQ(keys[8], 0);
    EXPECT_EQ(player2.moveBits, DIR_POS_Z) << "the other pad plays on";
    pad2.pullOut();
    runFrame(0.0);
    EXPECT_EQ(player2.moveBits, 0u);
    EXPECT_EQ(keys[9], 0);
    EXPECT_EQ(heldEntries(), std::vector<std::string>{special(KEY_UP, HELD_BY_KEYBOARD)});
}

TEST_F(Pads, APadKeepsItsPlayerAndANewPadTakesTheFreeOne)
{
    twoPads("P  p\n");
    VirtualPad pad3, pad4;
    pad3.plugIn();  // a third pad waits
    pad3.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad2.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    runFrame(0.0);
    EXPECT_EQ(player1.moveBits, 0u);
    EXPECT_EQ(player2.moveBits, DIR_POS_Z);

    pad1.pullOut();
    runFrame(0.0);
    EXPECT_EQ(player1.moveBits, DIR_NEG_Z) << "the waiting pad takes player 1";
    EXPECT_EQ(player2.moveBits, DIR_POS_Z) << "pad 2 stays player 2";

    pad3.pullOut();
    runFrame(0.0);
    pad4.plugIn();
    pad4.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    runFrame(0.0);
    EXPECT_EQ(player1.moveBits, DIR_NEG_X) << "a pad plugged in later plays player 1";
    EXPECT_EQ(player2.moveBits, DIR_POS_Z);
    pad4.pullOut();
}

// In battle four pads play the four seats the setup gave them, in any order, through the seats' controls and
// never through a player's keys; the setup screen knows which pads are there.
TEST_F(Pads, FourPadsPlayTheirSeatsInBattle)
{
    MapFolder folder;
    folder.writeFile("arenas/01.map", "WWWWWWW\nWP   QW\nW     W\nWq   pW\nWWWWWWW\n");
    countArenas();
    startPlay("P\n");
    battleSetup = BattleSetup{{SEAT_PAD1 + 3, SEAT_PAD1 + 2, SEAT_PAD1 + 1, SEAT_PAD1 + 0}, 3, 120, 1};
    VirtualPad pad3, pad4;
    pad1.plugIn();
    pad2.plugIn();
    pad3.plugIn();
    runFrame(0.0);
    EXPECT_TRUE(padsPresent[0] && padsPresent[1] && padsPresent[2]);
    EXPECT_FALSE(padsPresent[3]);
    pad4.plugIn();
    startMatch();
    const SDL_GameControllerButton walks[4] = {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                               SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN};
    VirtualPad* pads[4] = {&pad1, &pad2, &pad3, &pad4};
    for (int i = 0; i < 4; ++i)
        pads[i]->button(walks[i], true);
    runFrame(0.0);
    EXPECT_TRUE(padsPresent[3]);
    // Seat 1 plays pad 4, seat 2 pad 3, seat 3 pad 2, seat 4 pad 1.
    EXPECT_EQ(player1.moveBits, DIR_POS_Z);
    EXPECT_EQ(player2.moveBits, DIR_NEG_Z);
    EXPECT_EQ(player3.moveBits, DIR_NEG_X);
    EXPECT_EQ(player4.moveBits, DIR_POS_X);
    EXPECT_EQ(heldEntries(), std::vector<std::string>{}) << "no player's keys are held by a pad in battle";
    pad3.button(SDL_CONTROLLER_BUTTON_A, true);
    runFrame(1.0 / 60.0);
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs.front()->owner, player2.id) << "pad 3 drops seat 2's bomb";
    pad3.button(SDL_CONTROLLER_BUTTON_A, false);
    // Pulled out, a pad lets go of its seat.
    pad4.pullOut();
    runFrame(0.0);
    EXPECT_EQ(player1.moveBits, 0u);
    EXPECT_FALSE(padsPresent[3]);
    pad3.pullOut();
    endBattle();
    readPads();
}

TEST_F(Pads, SecondPadDoesNothingInAOnePlayerGame)
{
    startPlay("P p\n");
    pad1.plugIn();
    pad2.plugIn();
    const SDL_GameControllerButton all[] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                            SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_BACK,
                                            SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    for (SDL_GameControllerButton button : all)
        pad2.button(button, true);
    pad2.stick(0, 30000);
    runFrames(3);
    EXPECT_EQ(heldEntries(), std::vector<std::string>{});
    EXPECT_TRUE(bombs.empty());
    EXPECT_FALSE(clockPaused);
    EXPECT_EQ(screenState, SCREEN_NONE);

    // In a two-player game it comes in with what it holds then.
    for (SDL_GameControllerButton button : all)
        pad2.button(button, false);
    pad2.stick(0, 0);
    pad2.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    twoPlayerMode = true;
    runFrame();
    EXPECT_EQ(player2.moveBits, DIR_POS_X);
}

// Both players' controls for one stretch of frames: R L D U walk, b drops a bomb, d detonates.
struct Step {
    int frames;
    const char* player1;
    const char* player2;
};

// Each player clears the power-up block beside him, hides below, waits for the blast and collects.
const char* const PLAY_MAP =
    "WWWWWWWWWWW\n"
    "WP2     1pW\n"
    "W W W W W W\n"
    "W         W\n"
    "WWWWWWWWWWW\n";
const Step PLAY[] = {
    {2, "b", "b"}, {20, "D", "D"}, {80, "", ""}, {20, "U", "U"}, {12, "R", "L"}, {10, "", ""},
};

struct Outcome {
    std::string console;
    std::vector<std::string> sounds;
    std::string world;
    double x1, z1, x2, z2;
};

Outcome play(void (*hold)(int player, const char* controls, VirtualPad* pads), VirtualPad* pads)
{
    Outcome outcome;
    ConsoleCapture console;
    for (const Step& step : PLAY) {
        hold(1, step.player1, pads);
        hold(2, step.player2, pads);
        runFrames(step.frames);
    }
    hold(1, "", pads);
    hold(2, "", pads);
    runFrame();
    outcome.console = console.text();
    for (const SoundCall& call : soundCalls)
        outcome.sounds.push_back(call.op + " " + std::to_string(call.channel) + " " + call.sample + " " +
                                 std::to_string(call.value));
    outcome.world = worldSummary();
    outcome.x1 = player1.x;
    outcome.z1 = player1.z;
    outcome.x2 = player2.x;
    outcome.z2 = player2.z;
    return outcome;
}

bool has(const char* controls, char control)
{
    return std::string(controls).find(control) != std::string::npos;
}

void holdKeys(int player, const char* c, VirtualPad*)
{
    struct Binding {
        char control;
        bool special;
        int code1, code2;
    };
    const Binding bindings[] = {{'R', true, KEY_RIGHT, 'd'}, {'L', true, KEY_LEFT, 'a'}, {'D', true, KEY_DOWN, 's'},
                                {'U', true, KEY_UP, 'w'},    {'b', false, 13, 9},       {'d', false, 8, 'q'}};
    for (const Binding& b : bindings) {
        bool down = has(c, b.control);
        if (player == 1 && b.special)
            down ? holdSpecial(b.code1) : releaseSpecial(b.code1);
        else
            down ? holdKey((unsigned char)(player == 1 ? b.code1 : b.code2))
                 : releaseKey((unsigned char)(player == 1 ? b.code1 : b.code2));
    }
}

// Player 1 walks with the D-pad, player 2 with the stick.
void holdPads(int player, const char* c, VirtualPad* pads)
{
    VirtualPad& pad = pads[player - 1];
    if (player == 1) {
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, has(c, 'R'));
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, has(c, 'L'));
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, has(c, 'D'));
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, has(c, 'U'));
    } else {
        pad.stick(has(c, 'R') ? 32767 : has(c, 'L') ? -32768 : 0, has(c, 'D') ? 32767 : has(c, 'U') ? -32768 : 0);
    }
    pad.button(SDL_CONTROLLER_BUTTON_A, has(c, 'b'));
    pad.button(SDL_CONTROLLER_BUTTON_B, has(c, 'd'));
}

TEST_F(Pads, TwoPadsPlayATwoPlayerGameExactlyAsTheKeyboardDoes)
{
    startPlay(PLAY_MAP, true);
    size_t blocksBefore = blocks.size();
    Outcome keyboard = play(holdKeys, nullptr);
    EXPECT_EQ(blocks.size(), blocksBefore - 2) << "both bombs burned their blocks";
    EXPECT_TRUE(keyboard.console == "fireRad\nbombLimit\n" || keyboard.console == "bombLimit\nfireRad\n")
        << "each player collected his power-up: " << keyboard.console;

    VirtualPad pads[2];
    startPlay(PLAY_MAP, true);
    pads[0].plugIn();
    pads[1].plugIn();
    Outcome pad = play(holdPads, pads);
    pads[0].pullOut();
    pads[1].pullOut();

    EXPECT_EQ(pad.console, keyboard.console);
    EXPECT_EQ(pad.sounds, keyboard.sounds);
    EXPECT_EQ(pad.world, keyboard.world);
    EXPECT_EQ(pad.x1, keyboard.x1);
    EXPECT_EQ(pad.z1, keyboard.z1);
    EXPECT_EQ(pad.x2, keyboard.x2);
    EXPECT_EQ(pad.z2, keyboard.z2);
    EXPECT_EQ(player1.fireRad, 0.1);
    EXPECT_EQ(player2.bombLimit, 2);
}

}  // namespace
