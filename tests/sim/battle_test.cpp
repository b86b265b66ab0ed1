// Battle through the headless driver: rounds won and drawn, the hurry-up's spiral, a match, the setup screen,
// and players 3 and 4 under the same rules as players 1 and 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock/clock.h"
#include "input/keys.h"
#include "sim/battle_round.h"
#include "sound/samples.h"
#include "support/driver.h"
#include "support/sound_recorder.h"
#include "support/world_fixture.h"
#include "world/battle.h"
#include "world/battle_flow.h"
#include "world/world.h"

namespace {

// A row of five open cells: player 1 on the left, player 2 on the right.
const char* const CORRIDOR = "WWWWWWW\nWP   pW\nWWWWWWW\n";

class Battle : public testing::Test {
protected:
    MapFolder folder;
    std::string console;

    void SetUp() override
    {
        startPlay("WWW\nWPW\nWWW\n");
        battleSetup = BattleSetup{{SEAT_KEYS1, SEAT_KEYS2, SEAT_OFF, SEAT_OFF}, 3, 120, 1};
    }

    // Writes the arenas and starts a match on arena 1, its console kept in `console`.
    void startMatchOn(const std::vector<const char*>& arenas)
    {
        for (size_t i = 0; i < arenas.size(); ++i) {
            char name[32];
            snprintf(name, sizeof name, "arenas/%.2zu.map", i + 1);
            folder.writeFile(name, arenas[i]);
        }
        countArenas();
        ConsoleCapture capture;
        startMatch();
        console += capture.text();
    }

    void run(int frames, double delta = 1.0 / 60.0)
    {
        ConsoleCapture capture;
        runFrames(frames, delta);
        console += capture.text();
    }

    // Runs 1/60 s frames until the round is decided, at most limit seconds.
    double runToRoundEnd(double limit)
    {
        double start = frameTime;
        ConsoleCapture capture;
        while (screenState != SCREEN_ROUND_END && screenState != SCREEN_MATCH_END && frameTime - start < limit)
            runFrame(1.0 / 60.0);
        console += capture.text();
        return frameTime - start;
    }

    void tap(unsigned char key)
    {
        ConsoleCapture capture;
        tapKey(key, 1.0 / 60.0);
        console += capture.text();
    }

    // Past the two seconds every player blinks at the start of a round, when nothing hurts him.
    void waitOutTheBlink() { run(150); }
};

TEST_F(Battle, ARoundStartsEverySeatOnItsCornerWithOneLifeOneBombAndFireOne)
{
    battleSetup.seats[2] = SEAT_PAD1 + 2;
    battleSetup.seats[3] = SEAT_COMPUTER + STRENGTH_HARD;
    startMatchOn({"WWWWW\nWP QW\nW   W\nWq pW\nWWWWW\n"});
    ASSERT_TRUE(battleMode);
    EXPECT_EQ(screenState, SCREEN_NONE);
    EXPECT_FALSE(clockPaused);
    const double corners[SEAT_COUNT][2] = {{1.5, 1.5}, {3.5, 3.5}, {3.5, 1.5}, {1.5, 3.5}};
    for (int seat = 0; seat < SEAT_COUNT; ++seat) {
        SCOPED_TRACE(seat);
        ASSERT_EQ(battleSeats[seat], &seatActor(seat));
        EXPECT_TRUE(battleScore.standing[seat]);
        EXPECT_EQ(battleSeats[seat]->x, corners[seat][0]);
        EXPECT_EQ(battleSeats[seat]->z, corners[seat][1]);
        EXPECT_EQ(battleSeats[seat]->lives, 1);
        EXPECT_EQ(battleSeats[seat]->bombLimit, 1);
        EXPECT_EQ(battleSeats[seat]->fireRad, 0.05);
        EXPECT_EQ(battleSeats[seat]->powerFlags, 0u);
    }
    EXPECT_EQ(player3.id, PLAYER3_ID);
    EXPECT_EQ(player4.id, PLAYER4_ID);
    EXPECT_TRUE(enemies.empty());
    EXPECT_FALSE(levelExit.open);
    EXPECT_NE(console.find("Battle round 1 on arena 01\n"), std::string::npos) << console;
}

TEST_F(Battle, ASeatWhoseStartTheArenaLacksSitsTheRoundOut)
{
    battleSetup.seats[2] = SEAT_PAD1 + 2;
    startMatchOn({CORRIDOR});
    EXPECT_EQ(battleSeats[2], nullptr);
    EXPECT_FALSE(battleScore.standing[2]);
    EXPECT_TRUE(battleScore.standing[0] && battleScore.standing[1]);
    EXPECT_NE(console.find("Arena 01 has no start for player 3: seat 3 sits this round out\n"), std::string::npos)
        << console;
}

TEST_F(Battle, TheLastOneStandingWinsTheRound)
{
    startMatchOn({CORRIDOR});
    waitOutTheBlink();
    // Player 2 drops a bomb where he stands and waits on it; player 1 is three cells away.
    holdKey(9);
    run(1);
    releaseKey(9);
    double took = runToRoundEnd(10.0);
    EXPECT_LT(took, 10.0);
    EXPECT_EQ(screenState, SCREEN_ROUND_END);
    EXPECT_FALSE(clockPaused) << "the round-end screen's seconds are the game's";
    EXPECT_EQ(battleScore.roundWinner, 0);
    EXPECT_EQ(battleScore.wins[0], 1);
    EXPECT_EQ(battleScore.wins[1], 0);
    EXPECT_FALSE(battleScore.standing[1]);
    EXPECT_EQ(battleSeats[1], nullptr) << "the dead leave the arena";
    EXPECT_EQ(battleSeats[0], &player1);
    EXPECT_NE(console.find("Player 2 is out\nRound 1: player 1 wins\n"), std::string::npos) << console;
}

TEST_F(Battle, PlayersWhoDieOnTheSameFrameLeaveADrawAndNobodyScores)
{
    startMatchOn({CORRIDOR});
    waitOutTheBlink();
    // Both on their own bombs, dropped in the same frame: both flames reach them in the same step.
    holdKey(13);
    holdKey(9);
    run(1);
    releaseKey(13);
    releaseKey(9);
    runToRoundEnd(10.0);
    EXPECT_EQ(screenState, SCREEN_ROUND_END);
    EXPECT_EQ(battleScore.roundWinner, -1);
    EXPECT_EQ(battleScore.wins[0] + battleScore.wins[1], 0);
    EXPECT_NE(console.find("Round 1: a draw, nobody wins\n"), std::string::npos) << console;
    // F1 does not leave the round-end screen (its help would come back to a round already counted).
    holdSpecial(KEY_F1);
    run(1);
    releaseSpecial(KEY_F1);
    run(30);
    EXPECT_EQ(screenState, SCREEN_ROUND_END);
    EXPECT_EQ(console.find("Round 1:"), console.rfind("Round 1:")) << "the round was counted once";
    // The next round starts on Space, with everyone back.
    tap(' ');
    EXPECT_EQ(screenState, SCREEN_NONE);
    EXPECT_EQ(battleScore.round, 2);
    EXPECT_TRUE(battleScore.standing[0] && battleScore.standing[1]);
}

// The round-end screen goes on to the next round by itself after a few seconds of the game's steps, at any
// frame rate, or at once on Space; under it the arena stands still (nobody walks, no fuse burns).
TEST_F(Battle, TheRoundEndScreenGoesOnByItselfOrOnSpaceWhileTheArenaStandsStill)
{
    struct Case {
        const char* name;
        double delta;      // the drawn frames' length
        double spaceAt;    // seconds into the screen when Space is tapped, or never
    };
    const double never = 1e9;
    const Case cases[] = {
        {"by itself at 60 frames a second", 1.0 / 60.0, never},
        {"by itself at 20 frames a second", 1.0 / 20.0, never},
        {"by itself at 144 frames a second", 1.0 / 144.0, never},
        {"Space skips it", 1.0 / 60.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        console.clear();
        startMatchOn({CORRIDOR});
        waitOutTheBlink();
        holdKey(9);
        run(1);
        releaseKey(9);
        runToRoundEnd(10.0);
        ASSERT_EQ(screenState, SCREEN_ROUND_END);
        // A bomb left burning and player 1 walking: neither may change under the screen.
        placeBomb(3.5, 1.5, player1.id, 0.05, 0.5, 1);
        double x = player1.x, fuse = bombs.back()->fuse;
        size_t wallCount = walls.size();
        double roundTime = battleScore.roundTime;
        holdKey('d');
        double shown = 0.0;
        bool tapped = false;
        int frames = 0;
        while (screenState == SCREEN_ROUND_END && frames < 10000) {
            if (!tapped && shown >= c.spaceAt) {
                tapped = true;
                holdKey(' ');
                run(1, c.delta);
                releaseKey(' ');
            } else {
                run(1, c.delta);
            }
            shown += c.delta;
            ++frames;
            if (screenState == SCREEN_ROUND_END) {
                ASSERT_EQ(player1.x, x) << "player 1 walked under the screen";
                ASSERT_EQ(bombs.size(), 1u) << "the bomb went off under the screen";
                ASSERT_EQ(bombs.back()->fuse, fuse) << "its fuse burned under the screen";
                ASSERT_EQ(walls.size(), wallCount);
                ASSERT_EQ(battleScore.roundTime, roundTime);
            }
        }
        releaseKey('d');
        EXPECT_EQ(screenState, SCREEN_NONE);
        EXPECT_EQ(battleScore.round, 2);
        EXPECT_TRUE(battleScore.standing[0] && battleScore.standing[1]) << "everyone is back";
        EXPECT_TRUE(bombs.empty()) << "a fresh arena";
        EXPECT_EQ(battleScore.roundTime, 0.0);
        if (c.spaceAt < never)
            EXPECT_NEAR(shown, c.spaceAt + c.delta, c.delta) << "Space skipped the rest of the screen";
        else
            EXPECT_NEAR(shown, ROUND_SCREEN_SECONDS, c.delta + 1e-9) << "the screen showed its few seconds";
        size_t ended = console.find("Round 1: player 1 wins\n");
        ASSERT_NE(ended, std::string::npos) << console;
        EXPECT_NE(console.find("Battle round 2 on arena 01\n", ended), std::string::npos) << console;
        endBattle();
    }
}

// Four computers play round after round with nobody at the keys: between rounds nothing waits for a key.
TEST_F(Battle, ABattleOfComputersGoesFromRoundToRoundWithNoKey)
{
    battleSetup = BattleSetup{{SEAT_COMPUTER + STRENGTH_HARD, SEAT_COMPUTER + STRENGTH_EASY,
                               SEAT_COMPUTER + STRENGTH_NORMAL, SEAT_COMPUTER + STRENGTH_HARD},
                              3, HURRY_LEAST, 1};
    startMatchOn({"WWWWWWWWW\nWP  1  QW\nW W W W W\nW1 2 2 1W\nW W W W W\nWq  1  pW\nWWWWWWWWW\n"});
    ConsoleCapture capture;
    // Every round ends by the hurry-up's last wall and a death's second; the screen adds its few seconds.
    const double roundMost = HURRY_LEAST + HURRY_FALL_SECONDS + 1.0 + ROUND_SCREEN_SECONDS;
    int frames = 0, screens = 0;
    bool wasOnScreen = false;
    while (battleScore.round < 3 && screenState != SCREEN_MATCH_END && frames < (int)(2 * roundMost * 60)) {
        runFrame(1.0 / 60.0);
        ++frames;
        screens += screenState == SCREEN_ROUND_END && !wasOnScreen;
        wasOnScreen = screenState == SCREEN_ROUND_END;
    }
    console += capture.text();
    EXPECT_EQ(battleScore.round, 3) << console;
    EXPECT_EQ(screens, 2) << "two round-end screens came and went";
    EXPECT_EQ(screenState, SCREEN_NONE);
    size_t second = console.find("Battle round 2 on arena 01\n");
    EXPECT_NE(second, std::string::npos) << console;
    EXPECT_NE(console.find("Battle round 3 on arena 01\n", second), std::string::npos) << console;
    for (int seat = 0; seat < SEAT_COUNT; ++seat)
        EXPECT_TRUE(battleScore.standing[seat]) << "seat " << seat + 1 << " plays the new round";
}

TEST_F(Battle, TheSpiralRunsAroundTheEdgeThenInwardsAndCoversEveryCellOnce)
{
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> firstCells;
    };
    const Case cases[] = {
        {5, 3, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}}},
        {1, 4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {4, 4, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {0, 3}, {0, 2}, {0, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<std::vector<int>> seen(c.height, std::vector<int>(c.width, 0));
        int index = 0, column, row;
        while (spiralCell(index, 10, 20, 10 + c.width - 1, 20 + c.height - 1, &column, &row)) {
            ASSERT_GE(column, 10);
            ASSERT_GE(row, 20);
            ASSERT_LT(column, 10 + c.width);
            ASSERT_LT(row, 20 + c.height);
            if (index < (int)c.firstCells.size()) {
                EXPECT_EQ(column - 10, c.firstCells[index].first) << index;
                EXPECT_EQ(row - 20, c.firstCells[index].second) << index;
            }
            seen[row - 20][column - 10] += 1;
            ++index;
        }
        EXPECT_EQ(index, c.width * c.height);
        for (const auto& line : seen)
            for (int times : line)
                EXPECT_EQ(times, 1);
    }
}

TEST_F(Battle, AtTheHurryUpWallsFallOneCellAtATimeKillingAndTheRoundEndsWithinThirtySeconds)
{
    battleSetup.hurrySeconds = 30;
    startMatchOn({CORRIDOR});
    // Both walk to the last cell of the spiral (the right end) and wait there.
    holdKey('d');
    run(60);
    releaseKey('d');
    holdSpecial(KEY_RIGHT);
    run(120);
    releaseSpecial(KEY_RIGHT);
    EXPECT_EQ((int)player1.x, 5);
    EXPECT_EQ((int)player2.x, 5);
    size_t wallsBefore = walls.size();
    clearSoundCalls();
    ConsoleCapture capture;
    while (!battleScore.hurry)
        runFrame(1.0 / 60.0);
    double hurryAt = frameTime - 1.0 / 60.0;
    EXPECT_NEAR(battleScore.roundTime, 30.0, 1.0 / 30.0);
    EXPECT_EQ(channelsPlayed("hurry"), std::vector<int>{CHANNEL_HURRY});
    EXPECT_NEAR(battleScore.fallInterval, HURRY_FALL_SECONDS / 5, 1e-9);
    // The cells fall left to right, one at a time, each at its time.
    int fallen = 0;
    while (screenState == SCREEN_NONE && frameTime - hurryAt < 31.0) {
        runFrame(1.0 / 60.0);
        if (battleScore.cellsFallen > fallen) {
            EXPECT_EQ(battleScore.cellsFallen, fallen + 1) << "two cells in one frame";
            fallen = battleScore.cellsFallen;
            const Wall* last = walls.back();
            EXPECT_EQ(last->x, 0.5 + fallen);
            EXPECT_EQ(last->z, 1.5);
            EXPECT_NEAR(frameTime - hurryAt, fallen * HURRY_FALL_SECONDS / 5, 1.0 / 30.0);
        }
    }
    console += capture.text();
    EXPECT_EQ(walls.size(), wallsBefore + 5) << "every cell of the arena has fallen";
    EXPECT_LE(frameTime - hurryAt, 30.0);
    EXPECT_EQ(screenState, SCREEN_ROUND_END);
    EXPECT_EQ(battleScore.roundWinner, -1) << "the last wall killed both on the same frame";
    EXPECT_NE(console.find("Hurry up!\n"), std::string::npos);
}

TEST_F(Battle, AFallingWallTakesTheBombBlockAndPowerUpUnderItAndKillsWhoStandsThere)
{
    battleSetup.hurrySeconds = 30;
    // The spiral starts at the top left: a block hiding a power-up there, player 2's bomb beside it.
    startMatchOn({"WWWWWW\nW1  QW\nW    W\nWP  pW\nWWWWWW\n"});
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(powerUps.size(), 1u);
    placeBomb(2.5, 1.5, player2.id, 0.05, 1000000.0, 4);
    player1.x = 2.5;
    player1.z = 1.5;
    battleScore.roundTime = 29.99;
    run(1);
    ASSERT_TRUE(battleScore.hurry);
    while (battleScore.cellsFallen < 2)
        run(1);
    EXPECT_TRUE(blocks.empty());
    EXPECT_TRUE(powerUps.empty());
    EXPECT_TRUE(bombs.empty());
    EXPECT_LT(player1.life, 1.0) << "player 1 stood on the second cell to fall";
    EXPECT_GE(player2.life, 1.0);
}

TEST_F(Battle, TheMatchGoesToWhoeverTakesTheWinsAndSpacePlaysItAgain)
{
    battleSetup.winsToTake = 2;
    startMatchOn({CORRIDOR, "WWWWWWW\nW    pW\nWP    W\nWWWWWWW\n"});
    battleSetup.arena = 0;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        waitOutTheBlink();
        holdKey(9);
        run(1);
        releaseKey(9);
        runToRoundEnd(10.0);
        if (round == 1) {
            ASSERT_EQ(screenState, SCREEN_ROUND_END);
            tap(' ');
        }
    }
    EXPECT_EQ(screenState, SCREEN_MATCH_END);
    EXPECT_EQ(battleScore.matchWinner, 0);
    EXPECT_EQ(battleScore.wins[0], 2);
    EXPECT_NE(console.find("Round 2: player 1 wins\nMatch over: player 1 wins with 2 round wins\n"), std::string::npos)
        << console;
    EXPECT_NE(console.find("Battle round 2 on arena 02\n"), std::string::npos) << "each arena in turn";
    // Unlike the round-end screen, the winner screen waits for a key.
    run(600);
    EXPECT_EQ(screenState, SCREEN_MATCH_END);
    EXPECT_TRUE(clockPaused);
    tap(' ');
    EXPECT_EQ(battleScore.round, 1);
    EXPECT_EQ(battleScore.wins[0], 0);
    EXPECT_EQ(battleScore.matchWinner, -1);
    EXPECT_EQ(screenState, SCREEN_NONE);
}

TEST_F(Battle, EscapeOrHomeAfterTheMatchGoesBackToTheStartScreen)
{
    for (int useHome = 0; useHome < 2; ++useHome) {
        SCOPED_TRACE(useHome ? "Home" : "Escape");
        folder.write(1, "WWW\nWPW\nWWW\n");
        battleSetup.winsToTake = 1;
        startMatchOn({CORRIDOR});
        waitOutTheBlink();
        holdKey(9);
        run(1);
        releaseKey(9);
        runToRoundEnd(10.0);
        ASSERT_EQ(screenState, SCREEN_MATCH_END);
        endProcess = [](int) { FAIL() << "the game quit"; };
        if (useHome) {
            holdSpecial(KEY_HOME);
            run(1);
            releaseSpecial(KEY_HOME);
        } else {
            tap(27);
        }
        endProcess = exit;
        EXPECT_FALSE(battleMode);
        EXPECT_EQ(screenState, SCREEN_START);
        EXPECT_FALSE(twoPlayerMode);
    }
}

// The written game's keys during a round: R plays the round again, the map keys do nothing, Home and the keys
// of the written games leave battle.
TEST_F(Battle, TheWrittenKeysDuringARound)
{
    folder.write(1, "WWWWW\nWP pW\nWWWWW\n");
    struct Case {
        const char* name;
        int special;  // a special key, or 0 for the character
        unsigned char key;
        bool inBattle;
        bool freshBoard;
    };
    const Case cases[] = {
        {"R plays the round again", 0, 'R', true, true},
        {"Page Up does nothing", KEY_PAGE_UP, 0, true, false},
        {"Page Down does nothing", KEY_PAGE_DOWN, 0, true, false},
        {"Home leaves", KEY_HOME, 0, false, true},
        {"1 leaves", 0, '1', false, true},
        {"2 leaves", 0, '2', false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startMatchOn({CORRIDOR});
        waitOutTheBlink();
        holdKey(13);
        run(1);
        releaseKey(13);
        ASSERT_EQ(bombs.size(), 1u);
        console.clear();
        if (c.special)
            tapSpecial(c.special, 1.0 / 60.0);
        else
            tap(c.key);
        EXPECT_EQ(battleMode, c.inBattle);
        EXPECT_EQ(bombs.empty(), c.freshBoard);
        if (c.inBattle) {
            EXPECT_EQ(battleScore.round, 1);
            EXPECT_EQ(console.find("map:"), std::string::npos) << console;
        } else {
            EXPECT_EQ(battleSeats[2], nullptr);
            EXPECT_EQ(player1.lives, 3) << "the written game's lives";
        }
        if (c.key == 'R') {
            EXPECT_TRUE(battleScore.standing[0] && battleScore.standing[1]);
        }
        endBattle();
    }
}

TEST_F(Battle, TheSetupScreenOpensWithFourMovesAndChangesWithinItsLimitsAndGoesBackWithEscape)
{
    folder.writeFile("arenas/01.map", CORRIDOR);
    folder.writeFile("arenas/02.map", CORRIDOR);
    countArenas();
    ASSERT_EQ(arenaCount, 2);
    screenState = SCREEN_START;
    clockPaused = true;
    tap('4');
    ASSERT_EQ(screenState, SCREEN_BATTLE_SETUP);
    battleSetup = BattleSetup{{SEAT_KEYS1, SEAT_OFF, SEAT_OFF, SEAT_OFF}, 3, 120, 0};
    battleSetupRow = 0;

    // Up from the first row wraps to the last (the arena); down comes back.
    tapSpecial(KEY_UP, 0.0);
    EXPECT_EQ(battleSetupRow, SETUP_ROW_ARENA);
    tapSpecial(KEY_DOWN, 0.0);
    EXPECT_EQ(battleSetupRow, 0);

    struct Step {
        int row, presses, direction;
        int expected;
        int* value;
    };
    const Step steps[] = {
        {1, 1, +1, SEAT_KEYS1, &battleSetup.seats[1]},
        {1, 8, +1, SEAT_COMPUTER + STRENGTH_HARD, &battleSetup.seats[1]},
        {1, 1, +1, SEAT_OFF, &battleSetup.seats[1]},  // round again to off
        {1, 1, -1, SEAT_COMPUTER + STRENGTH_HARD, &battleSetup.seats[1]},
        {SETUP_ROW_WINS, 10, +1, WINS_MOST, &battleSetup.winsToTake},
        {SETUP_ROW_WINS, 12, -1, WINS_LEAST, &battleSetup.winsToTake},
        {SETUP_ROW_HURRY, 1, +1, 135, &battleSetup.hurrySeconds},
        {SETUP_ROW_HURRY, 30, +1, HURRY_MOST, &battleSetup.hurrySeconds},
        {SETUP_ROW_HURRY, 30, -1, HURRY_LEAST, &battleSetup.hurrySeconds},
        {SETUP_ROW_ARENA, 2, +1, 2, &battleSetup.arena},
        {SETUP_ROW_ARENA, 1, +1, 0, &battleSetup.arena},  // after the last arena: each in turn
        {SETUP_ROW_ARENA, 1, -1, 2, &battleSetup.arena},
    };
    for (const Step& step : steps) {
        battleSetupRow = step.row;
        for (int i = 0; i < step.presses; ++i)
            tapSpecial(step.direction > 0 ? KEY_RIGHT : KEY_LEFT, 0.0);
        EXPECT_EQ(*step.value, step.expected) << "row " << step.row;
        EXPECT_EQ(screenState, SCREEN_BATTLE_SETUP);
    }
    EXPECT_EQ(player1.x, 1.5) << "the arrows move the cursor, not player 1";

    // With one seat filled Enter does nothing but buzz; with two it starts.
    battleSetup.seats[1] = SEAT_OFF;
    clearSoundCalls();
    tap(13);
    EXPECT_EQ(screenState, SCREEN_BATTLE_SETUP);
    EXPECT_FALSE(battleMode);
    EXPECT_EQ(channelsPlayed("error"), std::vector<int>{CHANNEL_ERROR});
    EXPECT_TRUE(bombs.empty()) << "Enter on the setup screen drops no bomb";

    tap(27);
    EXPECT_EQ(screenState, SCREEN_START) << "Escape goes back without quitting";
    tap('4');
    battleSetup.seats[1] = SEAT_KEYS2;
    battleSetup.arena = 2;
    tap(' ');
    EXPECT_TRUE(battleMode);
    EXPECT_EQ(battleScore.arena, 2);
    EXPECT_EQ(screenState, SCREEN_NONE);
}

TEST_F(Battle, PlayersThreeAndFourBombBurnCollectAndDieLikeTheOthers)
{
    battleSetup.seats[0] = SEAT_PAD1 + 0;
    battleSetup.seats[1] = SEAT_PAD1 + 1;
    battleSetup.seats[2] = SEAT_PAD1 + 2;
    battleSetup.seats[3] = SEAT_PAD1 + 3;
    // Player 3 top right beside a fire power-up's block; player 4 bottom left.
    startMatchOn({"WWWWWWW\nWP  B2W\nW     W\nWQ    W\nWq   pW\nWWWWWWW\n"});
    player3.x = 5.5;
    player3.z = 2.5;
    waitOutTheBlink();
    ASSERT_EQ(blocks.size(), 2u);
    // Player 3 bombs the block above him and steps aside.
    seatInput[2] = ComputerInput{0, true, false};
    run(1);
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs.front()->owner, PLAYER3_ID);
    seatInput[2] = ComputerInput{DIR_NEG_X, false, false};
    run(24);
    seatInput[2] = ComputerInput{0, false, false};
    run(240);
    ASSERT_EQ(bombs.size(), 0u) << worldSummary();
    ASSERT_EQ(blocks.size(), 1u) << "player 3's flames burnt the block hiding the power-up";
    EXPECT_TRUE(battleScore.standing[2]);
    seatInput[2] = ComputerInput{DIR_POS_X, false, false};
    run(30);
    seatInput[2] = ComputerInput{DIR_NEG_Z, false, false};
    run(30);
    seatInput[2] = ComputerInput{0, false, false};
    EXPECT_TRUE(powerUps.empty());
    EXPECT_NEAR(player3.fireRad, 0.10, 1e-12) << "player 3 took the fire power-up";
    // Player 4 drops a bomb under player 3: its flames are player 4's and kill player 3, who is out.
    player4.x = player3.x;
    player4.z = player3.z;
    seatInput[3] = ComputerInput{0, true, false};
    run(1);
    seatInput[3] = ComputerInput{DIR_POS_Z, false, false};
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs.front()->owner, PLAYER4_ID);
    run(40);
    seatInput[3] = ComputerInput{0, false, false};
    run(300);
    EXPECT_FALSE(battleScore.standing[2]);
    EXPECT_TRUE(battleScore.standing[3]);
    EXPECT_NE(console.find("Player 3 is out\n"), std::string::npos) << console;
}

}  // namespace
