// The heads-up display: panel, numbers, map number, power icon slots, overlay screens and the volume meter.
#include <GL/gl.h>

#include <algorithm>

#include "render/draw_fixture.h"
#include "render/gl_recorder.h"
#include "input/keys.h"
#include "render/render.h"
#include "ai/opponent.h"
#include "clock/clock.h"
#include "render/battle_panel.h"
#include "render/battle_words.h"
#include "sound/sound.h"
#include "world/battle.h"
#include "world/world.h"

namespace {

// The HUD frame: 0.010005 ahead of the eye, a hundredth, then two and a half times that.
const double PANEL = 0.01 * 2.5;

// The x/y of a list call in the panel's frame.
void panelXY(const GlCall& call, double* x, double* y)
{
    Vec3 p = origin(call);
    *x = p.x / PANEL;
    *y = p.y / PANEL;
}

struct Shown {
    int list;
    double x, y;
};

// The digit and symbol models drawn, with their places in the panel's frame.
std::vector<Shown> digitsShown()
{
    std::vector<Shown> shown;
    for (const GlCall& call : glCalls)
        if (call.op == "call" && call.list >= DIGITS && call.list < DIGITS + 12) {
            Shown s{call.list - DIGITS, 0, 0};
            panelXY(call, &s.x, &s.y);
            shown.push_back(s);
        }
    return shown;
}

// The digit models shown at one place (a tens or symbol position) of the panel.
std::vector<int> digitsAt(double x, double y)
{
    std::vector<int> found;
    for (const Shown& s : digitsShown())
        if (std::abs(s.y - y) < 1e-4 && s.x > x - 1e-4 && s.x < x + 0.021)
            found.push_back(s.list);
    return found;
}

// The power icons drawn, with their x in the panel's frame.
std::vector<Shown> iconsShown()
{
    std::vector<Shown> shown;
    for (const GlCall& call : glCalls)
        if (call.op == "call" && call.list >= ICONS && call.list < ICONS + 7) {
            Shown s{call.list - ICONS, 0, 0};
            panelXY(call, &s.x, &s.y);
            shown.push_back(s);
        }
    return shown;
}

const double SLOT[7] = {0.0, 0.0302, 0.0302, 0.062, 0.095, 0.1242, 0.1556};
const double PLAYER2_ICONS = -0.1941, PLAYER1_ICONS = -0.1941 + 0.1556 + 0.2384;
const double LIVES = -0.293, BOMBS = -0.324, FIRE = -0.355;

void startOfMapOne()
{
    player1.lives = 3;
    player1.bombLimit = 1;
    player1.fireRad = 0.05;
    player1.powerFlags = 0;
    currentMap = 1;
    screenState = SCREEN_START;
}

}  // namespace

TEST_F(DrawTest, PanelFillsTheViewJustInFrontOfTheEye)
{
    drawHud();
    std::vector<GlCall> ui = callsOf(UI);
    ASSERT_EQ(ui.size(), 1u);
    // The unit quad's corners land on the edges of a 90-degree view: |x| = |y| = -z.
    Vec3 corner = toEye(ui[0].modelView, Vec3{1, 1, 0});
    EXPECT_NEAR(corner.z, -0.010005, 1e-7);
    EXPECT_NEAR(corner.x, 0.01, 1e-7);
    EXPECT_NEAR(corner.y, 0.01, 1e-7);
    EXPECT_EQ(listsCalled().front(), UI);
}

TEST_F(DrawTest, StartOfMapOneShowsPlayerOneAbsentPlayerTwoAndTheStartScreen)
{
    startOfMapOne();
    drawHud();
    EXPECT_EQ(digitsAt(0.14, LIVES), (std::vector<int>{0, 3}));
    EXPECT_EQ(digitsAt(0.14, BOMBS), (std::vector<int>{0, 1}));
    EXPECT_EQ(digitsAt(0.14, FIRE), (std::vector<int>{0, 1}));
    for (double y : {LIVES, BOMBS, FIRE})
        EXPECT_EQ(digitsAt(-0.255, y), (std::vector<int>{11}));
    EXPECT_EQ(digitsAt(-0.3065, 0.3676), (std::vector<int>{0, 1}));
    EXPECT_TRUE(iconsShown().empty());
    EXPECT_EQ(listsCalled().back(), OVERLAYS + 7);
}

TEST_F(DrawTest, DigitsSitSideBySideAndSymbolsBetweenThem)
{
    player1.lives = 47;
    drawHud();
    std::vector<Shown> shown = digitsShown();
    auto find = [&](double x, double y) {
        for (const Shown& s : shown)
            if (std::abs(s.x - x) < 1e-5 && std::abs(s.y - y) < 1e-5)
                return s.list;
        return -1;
    };
    EXPECT_EQ(find(0.14, LIVES), 4);
    EXPECT_EQ(find(0.16, LIVES), 7);
    EXPECT_EQ(find(-0.245, LIVES), 11);
    EXPECT_EQ(find(-0.245, FIRE), 11);
    // The units digit lies a hair nearer the eye than the tens digit.
    for (const GlCall& call : glCalls)
        if (call.op == "translate" && std::abs(call.args[0] - 0.02) < 1e-7) {
            EXPECT_NEAR(call.args[2], 0.000001, 1e-9);
        }
}

TEST_F(DrawTest, NumbersOfBothPlayersInTwoPlayerMode)
{
    struct Case {
        int lives, bombLimit;
        unsigned flags;
        double fireRad;
        std::vector<int> livesShown, bombsShown, fireShown;
    } cases[] = {
        {3, 1, 0, 0.05, {0, 3}, {0, 1}, {0, 1}},
        {12, 4, 0, 0.25, {1, 2}, {0, 4}, {0, 5}},
        {0, 2, POWER_UNLIMITED, 0.5, {0, 0}, {10}, {1, 0}},
        {150, 100, 0, 0.05, {9, 9}, {9, 9}, {0, 1}},
    };
    for (const Case& c : cases) {
        for (Actor* player : {&player1, &player2}) {
            clearGlCalls();
            twoPlayerMode = true;
            player1.lives = player2.lives = 5;
            player1.bombLimit = player2.bombLimit = 1;
            player1.fireRad = player2.fireRad = 0.05;
            player1.powerFlags = player2.powerFlags = 0;
            player->lives = c.lives;
            player->bombLimit = c.bombLimit;
            player->powerFlags = c.flags;
            player->fireRad = c.fireRad;
            drawHud();
            double x = player == &player1 ? 0.14 : -0.255;
            double other = player == &player1 ? -0.255 : 0.14;
            EXPECT_EQ(digitsAt(x, LIVES), c.livesShown) << c.lives;
            EXPECT_EQ(digitsAt(x, BOMBS), c.bombsShown) << c.bombLimit;
            EXPECT_EQ(digitsAt(x, FIRE), c.fireShown) << c.fireRad;
            EXPECT_EQ(digitsAt(other, LIVES), (std::vector<int>{0, 5}));
        }
    }
}

TEST_F(DrawTest, SevenFirePickupsShowSevenNotEight)
{
    player1.fireRad = 0.05;
    for (int pickup = 0; pickup < 7; ++pickup)
        player1.fireRad += 0.05;
    drawHud();
    EXPECT_EQ(digitsAt(0.14, FIRE), (std::vector<int>{0, 7}));
}

TEST_F(DrawTest, EveryPowerKeepsItsOwnSlot)
{
    struct Case {
        unsigned flags;
        std::vector<int> icons;
    } cases[] = {
        {POWER_DETONATOR, {0}},
        {POWER_SPEED_UP, {1}},
        {POWER_SPEED_DOWN, {2}},
        {POWER_SUPER_BOMBS, {3}},
        {POWER_UNLIMITED, {4}},
        {POWER_GHOST, {5}},
        {POWER_GOD, {6}},
        {POWER_GOD | POWER_DETONATOR | POWER_UNLIMITED, {0, 4, 6}},
        {0x7f, {0, 1, 2, 3, 4, 5, 6}},
        {0x80, {}},
    };
    for (const Case& c : cases) {
        for (int which = 0; which < 2; ++which) {
            clearGlCalls();
            player1.powerFlags = which == 0 ? c.flags : 0;
            player2.powerFlags = which == 1 ? c.flags : 0;
            twoPlayerMode = which == 1;
            drawHud();
            std::vector<Shown> icons = iconsShown();
            ASSERT_EQ(icons.size(), c.icons.size()) << c.flags;
            double start = which == 0 ? PLAYER1_ICONS : PLAYER2_ICONS;
            for (size_t i = 0; i < icons.size(); ++i) {
                EXPECT_EQ(icons[i].list, c.icons[i]) << c.flags;
                EXPECT_NEAR(icons[i].x, start + SLOT[c.icons[i]], 1e-5) << c.flags;
                EXPECT_NEAR(icons[i].y, -0.356, 1e-5);
            }
        }
    }
}

TEST_F(DrawTest, PlayerTwoIconsComeFromHisFlagsEvenInOnePlayerMode)
{
    player2.powerFlags = POWER_GHOST;
    player1.powerFlags = POWER_GHOST;
    drawHud();
    std::vector<Shown> icons = iconsShown();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_NEAR(icons[0].x, PLAYER2_ICONS + SLOT[5], 1e-5);
    EXPECT_NEAR(icons[1].x, PLAYER1_ICONS + SLOT[5], 1e-5);
}

TEST_F(DrawTest, OverlayScreenFollowsScreenState)
{
    clearGlCalls();
    screenState = SCREEN_NONE;
    drawHud();
    const std::vector<int> gameAlone = listsCalled();
    // 9 is battle's setup, drawn in words of its own (below); 10 and 11 show only in battle.
    for (int state : {-1000000, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 255, 1000000}) {
        clearGlCalls();
        screenState = state;
        drawHud();
        std::vector<int> lists = listsCalled();
        int overlays = (int)std::count_if(lists.begin(), lists.end(),
                                          [](int l) { return l >= OVERLAYS && l < OVERLAYS + 8; });
        if (state >= 1 && state <= 8) {
            EXPECT_EQ(overlays, 1) << state;
            EXPECT_EQ(lists.back(), OVERLAYS + state - 1) << state;
            // In front of the panel and every number.
            ASSERT_EQ(glCalls.back().op, "call");
            double overlayZ = origin(glCalls.back()).z;
            for (const GlCall& call : glCalls)
                if (call.op == "call" && call.list != lists.back()) {
                    EXPECT_GT(overlayZ, origin(call).z) << state;
                }
            EXPECT_NEAR(overlayZ, -0.010005 + 0.0001, 1e-7);
        } else {
            // Exactly the lists of the game alone: no list at all outside the overlay group either.
            EXPECT_EQ(overlays, 0) << state;
            EXPECT_EQ(lists, gameAlone) << state;
        }
    }
}

TEST_F(DrawTest, HudLeavesTheMatrixStackAsItFoundIt)
{
    twoPlayerMode = true;
    player1.powerFlags = player2.powerFlags = 0x7f;
    screenState = SCREEN_INFO;
    drawHud();
    int depth = 0, deepest = 0;
    for (const GlCall& call : glCalls) {
        depth += call.op == "push" ? 1 : call.op == "pop" ? -1 : 0;
        deepest = std::max(deepest, depth);
        EXPECT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_LE(deepest, 3);
}

// Against the computer its strength stands where player 2's heading does, in the panel's frame just in front
// of it; in a game between two people, or alone, the heading stays as it is.
TEST_F(DrawTest, TheComputersStrengthStandsInForPlayerTwosHeading)
{
    const struct {
        bool two, computer;
        int strength;
        int state;
    } cases[] = {
        {true, true, STRENGTH_EASY, SCREEN_NONE},    {true, true, STRENGTH_NORMAL, SCREEN_START},
        {true, true, STRENGTH_HARD, SCREEN_PAUSE},   {true, false, STRENGTH_HARD, SCREEN_NONE},
        {false, false, STRENGTH_NORMAL, SCREEN_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "two players " << c.two << ", computer " << c.computer << ", strength " << c.strength);
        twoPlayerMode = c.two;
        computerPlays = c.computer;
        computerStrength = c.strength;
        screenState = c.state;
        clearGlCalls();
        drawHud();
        std::vector<GlCall> shown;
        for (const GlCall& call : glCalls)
            if (call.op == "call" && call.list >= HEADINGS && call.list < HEADINGS + STRENGTH_COUNT)
                shown.push_back(call);
        if (!c.computer) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].list, HEADINGS + c.strength);
        double x, y;
        panelXY(shown[0], &x, &y);
        EXPECT_NEAR(x, -0.1171875, 1e-6);
        EXPECT_NEAR(y, -0.2921875, 1e-6);
        EXPECT_GT(origin(shown[0]).z, origin(callsOf(UI)[0]).z) << "behind the panel";
    }
    computerPlays = false;
}

// A press of a volume key shows the volume as lit bars, one per ten, in front of everything, for a moment;
// the drawing leaves the texture on and the colour white as it found them.
TEST_F(DrawTest, AVolumeKeyShowsTheVolumeForAMoment)
{
    drawnFrameDelta = 0.05;
    drawHud();
    EXPECT_EQ(findOp("begin"), -1) << "no meter before a press";
    soundSetMasterVolume(120);
    ++volumePresses;
    int frames = 0;
    for (;; ++frames) {
        clearGlCalls();
        drawHud();
        if (findOp("begin") < 0)
            break;
        int lit = 0, unlit = 0;
        for (const GlCall& c : glCalls)
            if (c.op == "colour" && c.args[3] == 1.0 && c.args[0] != c.args[2])
                (c.args[0] > 0.9 ? lit : unlit) += 1;
        EXPECT_EQ(lit, 12);
        EXPECT_EQ(unlit, 13);
        // The speaker and the bars lie nearer than their backing (the first quad), or the depth test hides them.
        std::vector<double> depths;
        for (const GlCall& c : glCalls)
            if (c.op == "vertex")
                depths.push_back(toEye(c.modelView, Vec3{c.args[0], c.args[1], c.args[2]}).z);
        ASSERT_GT(depths.size(), 4u);
        for (size_t i = 4; i < depths.size(); ++i)
            EXPECT_GT(depths[i], depths[0]) << "vertex " << i;
        bool untextured = false;
        for (int at = findOp("disable"); at >= 0; at = findOp("disable", at + 1))
            untextured |= glCalls[at].args[0] == GL_TEXTURE_2D;
        EXPECT_TRUE(untextured);
        EXPECT_EQ(glCalls.back().op, "pop");
        EXPECT_EQ(glCalls[glCalls.size() - 3].op, "colour");
        EXPECT_EQ(std::vector<double>(glCalls[glCalls.size() - 3].args, glCalls[glCalls.size() - 3].args + 4),
                  (std::vector<double>{1, 1, 1, 1}));
        ASSERT_LT(frames, 100);
    }
    EXPECT_EQ(frames, 30) << "1.5 s of drawn frames of 0.05 s";
    soundSetMasterVolume(200);
}

// Battle swaps the written panel for the seats' one: each seat's wins, bombs and fire at its plate's places, a
// dash for a seat nobody plays, and a veil over every seat without a player standing.
TEST_F(DrawTest, BattlePanelShowsEachSeatAndVeilsTheSeatsOutOfPlay)
{
    Actor third(P3, 3.5, 3.5);
    third.life = 1.0;
    third.bombLimit = 4;
    third.fireRad = 0.15;
    battleMode = true;
    Actor* const seats[SEAT_COUNT] = {&player1, &player2, &third, nullptr};
    for (int s = 0; s < SEAT_COUNT; ++s)
        battleSeats[s] = seats[s];
    const int wins[SEAT_COUNT] = {2, 1, 0, 0};
    for (int s = 0; s < SEAT_COUNT; ++s)
        battleScore.wins[s] = wins[s];
    battleScore.round = 4;
    player2.life = -1.0;
    const BattleSetup setupBefore = battleSetup;
    battleSetup.seats[3] = SEAT_OFF;
    drawHud();
    EXPECT_EQ(callsOf(UI).size(), 0u);
    EXPECT_EQ(callsOf(BATTLE_UI).size(), 1u);
    EXPECT_EQ(digitsAt(-0.3065, 0.3676), (std::vector<int>{0, 4}));
    const std::vector<int> shown[SEAT_COUNT][SEAT_NUMBERS] = {
        {{0, 2}, {0, 1}, {0, 1}}, {{0, 1}, {0, 1}, {0, 1}}, {{0, 0}, {0, 4}, {0, 3}}, {{0, 0}, {11}, {11}}};
    for (int s = 0; s < SEAT_COUNT; ++s)
        for (int n = 0; n < SEAT_NUMBERS; ++n) {
            double px, py;
            seatNumberPixel(s, n, &px, &py);
            EXPECT_EQ(digitsAt(panelFrameX(px), panelFrameY(py)), shown[s][n]) << "seat " << s + 1 << " number " << n;
        }
    // The veils are the only colours other than white: player 2 is out, seat 4 is nobody's (darker).
    std::vector<double> veils;
    for (const GlCall& call : glCalls)
        if (call.op == "colour" && call.args[3] < 1.0)
            veils.push_back(call.args[3]);
    EXPECT_EQ(veils, (std::vector<double>{0.55f, 0.75f}));
    EXPECT_TRUE(seatInPlay(0));
    EXPECT_FALSE(seatInPlay(1));
    EXPECT_TRUE(seatInPlay(2));
    EXPECT_FALSE(seatInPlay(3));
    battleMode = false;
    battleSetup = setupBefore;
    battleSeats[0] = &player1, battleSeats[1] = &player2, battleSeats[2] = battleSeats[3] = nullptr;
    for (int s = 0; s < SEAT_COUNT; ++s)
        battleScore.wins[s] = 0;
    battleScore.round = 0;
}

namespace {

// The words of battle's sheet a drawing called, by entry.
std::vector<int> wordsShown()
{
    std::vector<int> shown;
    for (int list : listsCalled())
        if (list >= WORDS && list < WORDS + WORD_COUNT)
            shown.push_back(list - WORDS);
    return shown;
}

bool has(const std::vector<int>& words, int word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

struct ScreenCase {
    const char* name;
    bool battle;
    int screen;
    int seats[SEAT_COUNT];
    int row, roundWinner, matchWinner;
    bool hurry, computer;
    std::vector<int> present, absent;
    int cups;  // won and still to win, over every filled seat
};

}  // namespace

// Each battle screen says what its records hold: the setup's seats (a missing pad named), its cursor and the
// note for too few seats; a round's winner or a draw and every filled seat's cups; the match's winner and places;
// the hurry-up warning; the winner of a game against the computer. Always in front, the matrix stack kept.
TEST_F(DrawTest, BattleScreensSayWhatTheRecordsHold)
{
    const BattleSetup setupBefore = battleSetup;
    const int K = SEAT_KEYS1, PAD2 = SEAT_PAD1 + 1, HARD = SEAT_COMPUTER + STRENGTH_HARD, OFF = SEAT_OFF;
    const ScreenCase cases[] = {
        {"setup", false, SCREEN_BATTLE_SETUP, {K, PAD2, HARD, OFF}, 1, -1, -1, false, false,
         {WORD_KIND_FIRST + K, WORD_PAD_MISSING_FIRST + 1, WORD_KIND_FIRST + HARD, WORD_KIND_FIRST + OFF, WORD_LEFT,
          WORD_RIGHT, WORD_BATTLE, WORD_KEYS_START, WORD_EACH_IN_TURN},
         {WORD_TWO_SEATS, WORD_KIND_FIRST + PAD2}, 0},
        {"setup alone", false, SCREEN_BATTLE_SETUP, {K, OFF, OFF, OFF}, 0, -1, -1, false, false,
         {WORD_TWO_SEATS}, {}, 0},
        {"round won", true, SCREEN_ROUND_END, {K, PAD2, HARD, OFF}, 0, 2, -1, false, false,
         {WORD_PLAYER_FIRST + 2, WORD_WINS_ROUND, WORD_ROUND_OVER}, {WORD_PLAYER_FIRST + 3, WORD_DRAW}, 9},
        {"round drawn", true, SCREEN_ROUND_END, {K, PAD2, HARD, OFF}, 0, -1, -1, false, false,
         {WORD_DRAW, WORD_NOBODY}, {WORD_WINS_ROUND}, 9},
        {"match won", true, SCREEN_MATCH_END, {K, PAD2, HARD, OFF}, 0, 0, 0, false, false,
         {WORD_WINS_MATCH, WORD_RANK_FIRST, WORD_MATCH_KEYS}, {WORD_RANK_FIRST + 3}, 9},
        {"hurry", true, SCREEN_NONE, {K, PAD2, HARD, OFF}, 0, -1, -1, true, false, {WORD_HURRY, WORD_CLOSING}, {}, 0},
        {"no hurry", true, SCREEN_NONE, {K, PAD2, HARD, OFF}, 0, -1, -1, false, false, {}, {WORD_HURRY}, 0},
        {"computer wins", false, SCREEN_P1_DIE, {K, OFF, OFF, OFF}, 0, -1, -1, false, true,
         {WORD_COMPUTER, WORD_WINS}, {}, 0},
        {"player 1 wins", false, SCREEN_P2_DIE, {K, OFF, OFF, OFF}, 0, -1, -1, false, true,
         {WORD_PLAYER_FIRST, WORD_WINS}, {WORD_COMPUTER}, 0},
        {"two people", false, SCREEN_P2_DIE, {K, OFF, OFF, OFF}, 0, -1, -1, false, false, {}, {WORD_WINS}, 0},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearGlCalls();
        battleMode = c.battle;
        twoPlayerMode = true;
        computerPlays = c.computer;
        screenState = c.screen;
        for (int s = 0; s < SEAT_COUNT; ++s)
            battleSetup.seats[s] = c.seats[s];
        battleSetup.winsToTake = 3;
        battleSetup.arena = 0;
        battleSetupRow = c.row;
        battleScore.roundWinner = c.roundWinner;
        battleScore.matchWinner = c.matchWinner;
        battleScore.hurry = c.hurry;
        drawHud();
        std::vector<int> words = wordsShown();
        for (int w : c.present)
            EXPECT_TRUE(has(words, w)) << "word " << w;
        for (int w : c.absent)
            EXPECT_FALSE(has(words, w)) << "word " << w;
        EXPECT_EQ(std::count(words.begin(), words.end(), (int)WORD_CUP) +
                      std::count(words.begin(), words.end(), (int)WORD_CUP_EMPTY),
                  c.cups);
        int depth = 0;
        double nearestOther = -1.0, farthestWord = 1.0;
        for (const GlCall& call : glCalls) {
            depth += call.op == "push" ? 1 : call.op == "pop" ? -1 : 0;
            if (call.op != "call")
                continue;
            if (call.list >= WORDS && call.list < WORDS + WORD_COUNT)
                farthestWord = std::min(farthestWord, origin(call).z);
            else
                nearestOther = std::max(nearestOther, origin(call).z);
        }
        EXPECT_EQ(depth, 0);
        if (!words.empty())
            EXPECT_GT(farthestWord, nearestOther);
    }
    battleMode = false;
    computerPlays = false;
    battleScore.hurry = false;
    battleScore.roundWinner = battleScore.matchWinner = -1;
    battleSetup = setupBefore;
    battleSetupRow = 0;
    screenState = SCREEN_NONE;
}
