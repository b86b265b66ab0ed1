// Game flow: console lines across nested commands, screens, the paused clock, jingles and carried-over state.
#include <gtest/gtest.h>

#include <string>

#include "clock/clock.h"
#include "sound/samples.h"
#include "support/sound_recorder.h"
#include "support/world_fixture.h"
#include "world/battle.h"
#include "world/flow.h"
#include "world/world.h"

namespace {

// Map 01 is wall, start, wall on one row, and map 02 moves the start to the third column. Each
// kLoad string is the loader's exact echo of one of these maps, for tests that compare the whole
// console.
const char* const kMap01 = "WPW\n";
const char* const kMap02 = "W P\n";
const std::string kLoad01 = "Clearing Level\n\nLoading Level map!\nWPW\n\n";
const std::string kLoad02 = "Clearing Level\n\nLoading Level map!\nW P\n\n";
// Printed each time a screen waits for the spacebar; the one-player game-over case expects it
// twice in a row.
const std::string kWait = "PRESS SPACEBAR TO CONTINUE\n";

// Each test begins from a reset world, running sound and an empty recorder, inside a temporary
// folder holding maps 01 and 02. Map 00 is written only by the tests that step back to it.
class Flow : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetWorld();
        startSound();
        // Drops whatever startSound recorded, so channelsPlayed reports only the test's own calls.
        clearSoundCalls();
        maps.write(1, kMap01);
        maps.write(2, kMap02);
    }
    // A member, so it is built with the fixture before SetUp writes into it, and its destructor
    // restores the working directory after each test.
    MapFolder maps;
};

// The four values a map change either carries over or resets; give and expectHolds set and check
// them as one group.
struct Held {
    double fireRad;
    int bombLimit;
    int lives;
    unsigned powerFlags;
};

void give(Actor& player, const Held& held)
{
    player.fireRad = held.fireRad;
    player.bombLimit = held.bombLimit;
    player.lives = held.lives;
    player.powerFlags = held.powerFlags;
}

// The who label tells the two players apart, since the same checks run for each.
void expectHolds(const Actor& player, const Held& held, const char* who)
{
    EXPECT_EQ(player.fireRad, held.fireRad) << who;
    EXPECT_EQ(player.bombLimit, held.bombLimit) << who;
    EXPECT_EQ(player.lives, held.lives) << who;
    EXPECT_EQ(player.powerFlags, held.powerFlags) << who;
}

}  // namespace

TEST_F(Flow, NewGameWaitsOnTheStartScreenWithTheRestartJingle)
{
    ConsoleCapture console;
    gameFlow(FLOW_NEW_GAME);
    EXPECT_EQ(console.text(), kLoad01 + kWait);
    EXPECT_EQ(screenState, SCREEN_START);
    EXPECT_TRUE(clockPaused);
    EXPECT_EQ(currentMap, 1);
    EXPECT_EQ(channelsPlayed("restart"), std::vector<int>{CHANNEL_RESTART});
}

TEST_F(Flow, NewGameWithoutMapOneSaysSoAndDoesNotPause)
{
    // With map 01 gone the game prints the missing-file line instead of the echo, leaves no walls,
    // and never reaches the paused start screen, yet the restart jingle still plays.
    std::remove("maps/01.map");
    ConsoleCapture console;
    gameFlow(FLOW_NEW_GAME);
    EXPECT_EQ(console.text(), "Clearing Level\nThere is not a 01.map file\n");
    EXPECT_FALSE(clockPaused);
    EXPECT_EQ(screenState, SCREEN_NONE);
    EXPECT_TRUE(walls.empty());
    EXPECT_EQ(channelsPlayed("restart"), std::vector<int>{CHANNEL_RESTART});
}

TEST_F(Flow, OnePlayerGameOverStartsANewGameBehindTheGameOverScreen)
{
    currentMap = 2;
    player1.lives = 0;
    // A life below zero with no lives left is a death that ends the game.
    player1.life = -0.01;
    ConsoleCapture console;
    gameFlow(FLOW_PLAYER1_DIED);
    EXPECT_EQ(console.text(), "GAME OVER!\n" + kLoad01 + kWait + kWait);
    EXPECT_EQ(currentMap, 1);
    EXPECT_EQ(player1.lives, 3);
    EXPECT_EQ(player2.lives, 3);
    EXPECT_EQ(screenState, SCREEN_GAME_OVER);
}

TEST_F(Flow, TwoPlayerDeathsRestartTheMapBehindTheLosersScreen)
{
    twoPlayerMode = true;
    currentMap = 2;
    const struct {
        int command;
        Actor* loser;
        const char* line;
        int screen;
    } cases[] = {
        {FLOW_PLAYER1_DIED, &player1, "Palyer 1 Died! GAME OVER!\n", SCREEN_P1_DIE},
        {FLOW_PLAYER2_DIED, &player2, "Palyer 2 Died! GAME OVER!\n", SCREEN_P2_DIE},
    };
    for (const auto& c : cases) {
        // Only the loser loses its lives; the restart puts both players back at 3, so the second
        // case starts from a full player 1 again.
        c.loser->lives = 0;
        // Set before each death so the check below sees whether the restart clears player 1's
        // power flags.
        player1.powerFlags = POWER_GHOST;
        ConsoleCapture console;
        gameFlow(c.command);
        EXPECT_EQ(console.text(), c.line + kLoad02 + kWait);
        EXPECT_EQ(screenState, c.screen);
        EXPECT_EQ(currentMap, 2);
        EXPECT_EQ(player1.lives, 3);
        EXPECT_EQ(player2.lives, 3);
        EXPECT_EQ(player1.powerFlags, 0u) << "a restart keeps no power-ups";
    }
}

// Against the computer the written line is followed by one naming the match's winner, kept for the banner
// until the game goes on.
TEST_F(Flow, AgainstTheComputerTheMatchsWinnerIsNamedWhenOneIsOutOfLives)
{
    twoPlayerMode = true;
    computerPlays = true;
    currentMap = 2;
    const struct {
        int command;
        Actor* loser;
        const char* lines;
        int winner;
    } cases[] = {
        {FLOW_PLAYER1_DIED, &player1, "Palyer 1 Died! GAME OVER!\nMatch over: the computer wins against player 1\n", 2},
        {FLOW_PLAYER2_DIED, &player2, "Palyer 2 Died! GAME OVER!\nMatch over: player 1 wins against the computer\n", 1},
    };
    for (const auto& c : cases) {
        c.loser->lives = 0;
        ConsoleCapture console;
        gameFlow(c.command);
        EXPECT_EQ(console.text(), c.lines + kLoad02 + kWait);
        EXPECT_EQ(versusWinner, c.winner);
        // FLOW_CONTINUE clears the winner, so each case starts with none named.
        gameFlow(FLOW_CONTINUE);
        EXPECT_EQ(versusWinner, 0);
    }
    // A death with lives left names nobody; nor does a two-player game between people.
    player2.lives = 2;
    gameFlow(FLOW_PLAYER2_DIED);
    EXPECT_EQ(versusWinner, 0);
    computerPlays = false;
    player2.lives = 0;
    ConsoleCapture console;
    gameFlow(FLOW_PLAYER2_DIED);
    EXPECT_EQ(console.text().find("Match over"), std::string::npos);
    EXPECT_EQ(versusWinner, 0);
}

TEST_F(Flow, LastMapFinishedCongratulatesAndStartsOver)
{
    currentMap = 2;
    ConsoleCapture console;
    gameFlow(FLOW_NEXT_LEVEL);
    EXPECT_EQ(console.text(), "Clearing Level\nThere are not any more maps!\nYou finished them all.\nWELL DONE!"
                              "WELL DONE PLAYER 1!\n" +
                                  kLoad01 + kWait);
    EXPECT_EQ(screenState, SCREEN_FINISH);
    EXPECT_EQ(currentMap, 1);
    // Finishing the last map plays no progress jingle.
    EXPECT_TRUE(channelsPlayed("progress").empty());
}

TEST_F(Flow, NextLevelKeepsPlayerOnesPowersButGod)
{
    // Of player 1's flags only bit 0x40 is cleared by the level change, 0x7f becoming 0x3f; player
    // 2 is reset to 0.05, 1 bomb and no flags, with its lives untouched.
    give(player1, {0.25, 4, 2, 0x7f});
    give(player2, {0.3, 5, 1, 0x01});
    ConsoleCapture console;
    gameFlow(FLOW_NEXT_LEVEL);
    EXPECT_EQ(console.text(), kLoad02 + kWait);
    EXPECT_EQ(currentMap, 2);
    EXPECT_EQ(screenState, SCREEN_PROGRESS);
    expectHolds(player1, {0.25, 4, 2, 0x3f}, "player 1");
    expectHolds(player2, {0.05, 1, 1, 0}, "player 2 starts fresh, lives untouched");
    EXPECT_EQ(channelsPlayed("progress"), std::vector<int>{CHANNEL_PROGRESS});
}

TEST_F(Flow, WriteBackAfterEachMapChange)
{
    const Held before1 = {0.25, 4, 5, 0x23};
    const Held before2 = {0.15, 2, 4, 0x18};
    // fresh3 holds the start values: fire radius 0.05, one bomb, three lives, no flags.
    const Held fresh3 = {0.05, 1, 3, 0};
    const struct {
        const char* name;
        int command;
        bool twoPlayers;
        Held after1, after2;
    } cases[] = {
        {"new game, one player", FLOW_NEW_GAME, false, fresh3, fresh3},
        {"new game, two players", FLOW_NEW_GAME, true, before1, before2},
        {"restart", FLOW_RESTART, true, fresh3, fresh3},
        {"next map", FLOW_NEXT_MAP, true, before1, before2},
        {"previous map", FLOW_PREVIOUS_MAP, false, before1, before2},
    };
    for (const auto& c : cases) {
        // Reset inside the loop because each command changes the players and the current map.
        resetWorld();
        // Map 00 is written so that stepping back from map 1 has a map to load.
        maps.write(0, "P\n");
        twoPlayerMode = c.twoPlayers;
        currentMap = 1;
        give(player1, before1);
        give(player2, before2);
        ConsoleCapture console;
        gameFlow(c.command);
        // Placed after the call, so it labels only the checks that follow.
        SCOPED_TRACE(c.name);
        expectHolds(player1, c.after1, "player 1");
        expectHolds(player2, c.after2, "player 2");
    }
}

TEST_F(Flow, SteppingPastTheLastMapReloadsTheMapInUse)
{
    // Map 03 does not exist, so stepping forward reloads map 02 and plays the error channel;
    // player 1's values are kept.
    currentMap = 2;
    give(player1, {0.2, 3, 7, 0x41});
    ConsoleCapture console;
    gameFlow(FLOW_NEXT_MAP);
    EXPECT_EQ(console.text(), "Clearing Level\nThere is not a next map. MAKE ONE!\n" + kLoad02);
    EXPECT_EQ(currentMap, 2);
    expectHolds(player1, {0.2, 3, 7, 0x41}, "player 1");
    EXPECT_EQ(channelsPlayed("restart"), std::vector<int>{CHANNEL_RESTART});
    EXPECT_EQ(channelsPlayed("error"), std::vector<int>{CHANNEL_ERROR});
}

TEST_F(Flow, SteppingBackFromMapOneGoesToMapZeroThenStops)
{
    // Map 00 holds two walls, which tells it apart from maps 01 and 02.
    maps.write(0, "WW\n");
    ConsoleCapture console;
    gameFlow(FLOW_PREVIOUS_MAP);
    EXPECT_EQ(currentMap, 0);
    // A second step back from map 0 prints the no-previous-map line and stays on map 0, reloading
    // it, so two walls stand at the end.
    gameFlow(FLOW_PREVIOUS_MAP);
    EXPECT_EQ(currentMap, 0);
    std::string text = console.text();
    EXPECT_NE(text.find("There is not a previous map!\n"), std::string::npos);
    EXPECT_EQ(walls.size(), 2u) << "map 00 is in use again";
}

TEST_F(Flow, RespawnSetsOffOnlyTheDeadPlayersBombs)
{
    loadMapText("P p\n");
    // Moved off its start column, so the respawn can be seen returning it to 0.5.
    player1.x = 5.5;
    player1.lives = 1;
    // One life left and a life below zero: the respawn takes that life, restores life to 3.0,
    // clears the flags, keeps the bomb limit and prints nothing.
    player1.life = -0.01;
    player1.powerFlags = 0x09;
    player1.bombLimit = 3;
    // The fifth argument is the fuse the bombs report. Both of player 1's bombs end at 0, even the
    // one set to a million, while player 2's keeps 3.0.
    placeBomb(1.5, 1.5, player1.id, 0.05, 3.0, 4);
    placeBomb(2.5, 1.5, player2.id, 0.05, 3.0, 4);
    placeBomb(3.5, 1.5, player1.id, 0.05, 1000000.0, 4);
    ConsoleCapture console;
    gameFlow(FLOW_PLAYER1_DIED);
    EXPECT_EQ(console.text(), "");
    EXPECT_EQ(player1.x, 0.5);
    EXPECT_EQ(player1.lives, 0);
    EXPECT_EQ(player1.life, 3.0);
    EXPECT_EQ(player1.powerFlags, 0u);
    EXPECT_EQ(player1.bombLimit, 3);
    double fuses[3];
    int i = 0;
    // Filled in list order, which the expectations below take to be the order the bombs were
    // placed.
    for (const Bomb* bomb : bombs)
        fuses[i++] = bomb->fuse;
    EXPECT_EQ(fuses[0], 0.0);
    EXPECT_EQ(fuses[1], 3.0);
    EXPECT_EQ(fuses[2], 0.0);
}

TEST_F(Flow, InformationScreenTwiceFreezesThenResumes)
{
    ConsoleCapture console;
    gameFlow(FLOW_INFO);
    EXPECT_EQ(console.text(), kWait);
    EXPECT_TRUE(clockPaused);
    EXPECT_EQ(screenState, SCREEN_INFO);
    gameFlow(FLOW_INFO);
    EXPECT_FALSE(clockPaused);
    EXPECT_EQ(screenState, SCREEN_NONE);
    // Resuming makes lastFrameTime catch up with frameTime, so the pause adds nothing to the next
    // frame's delta.
    EXPECT_EQ(frameTime, lastFrameTime);
}

TEST_F(Flow, CommandsOutsideTheRangeChangeNothing)
{
    ConsoleCapture console;
    // 0 and 12 lie just outside the accepted commands; every one of these prints nothing, plays
    // nothing and leaves the screen and clock alone.
    for (int command : {0, 12, -1, 1000}) {
        gameFlow(command);
    }
    EXPECT_EQ(console.text(), "");
    EXPECT_EQ(screenState, SCREEN_NONE);
    EXPECT_FALSE(clockPaused);
    EXPECT_TRUE(soundCalls.empty());
}
