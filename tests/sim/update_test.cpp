// The frame update: chatter, walking loops, the exit and its fanfare, camera, level end, deaths.
#include <gtest/gtest.h>

#include <string>

#include "clock/clock.h"
#include "input/keys.h"
#include "sim/update.h"
#include "support/driver.h"
#include "support/sound_recorder.h"
#include "support/world_fixture.h"
#include "world/camera.h"
#include "world/world.h"

namespace {

// The expected chatter for one enemy count: whether each of channels 12 to 15 is unpaused, and the
// volume each gets.
struct ChatterCase {
    int enemies;
    bool paused;
    bool playing[4];  // channels 12, 13, 14, 15
    int volume[4];
};

TEST(Update, ChatterSetsPauseThenVolumeOfChannelsTwelveToFifteen)
{
    // Channels 12 to 14 start at 55 and rise 20 per enemy up to 255; channel 15 starts at 100 and
    // rises 10 per enemy up to 200. So 7 enemies give 55 + 140 = 195 and 100 + 70 = 170. Channel
    // 15 plays from one enemy, 14 from two, 13 by seven and 12 from fifteen; a paused clock pauses
    // all four but still sets the volumes.
    const ChatterCase cases[] = {
        {0, false, {false, false, false, false}, {55, 55, 55, 100}},
        {1, false, {false, false, false, true}, {75, 75, 75, 110}},
        {2, false, {false, false, true, true}, {95, 95, 95, 120}},
        {7, false, {false, true, true, true}, {195, 195, 195, 170}},
        {14, false, {false, true, true, true}, {255, 255, 255, 200}},
        {15, false, {true, true, true, true}, {255, 255, 255, 200}},
        {20, false, {true, true, true, true}, {255, 255, 255, 200}},
        {20, true, {false, false, false, false}, {255, 255, 255, 200}},
    };
    for (const ChatterCase& c : cases) {
        startPlay("P\n");
        for (int i = 0; i < c.enemies; ++i)
            addEnemy(40.5, 40.5);
        clockPaused = c.paused;
        runFrame(0.01);  // one update
        std::vector<SoundCall> chatter;
        for (const SoundCall& call : soundCalls)
            if (call.channel >= 12 && call.channel <= 15 && (call.op == "pause" || call.op == "volume"))
                chatter.push_back(call);
        // All four pause calls come before the four volume calls, each group in channel order.
        ASSERT_EQ(chatter.size(), 8u) << c.enemies << " enemies";
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(chatter[i].op, "pause");
            EXPECT_EQ(chatter[i].channel, 12 + i);
            // A pause value of 1 means paused and 0 means playing.
            EXPECT_EQ(chatter[i].value, c.playing[i] ? 0 : 1) << c.enemies << " enemies, channel " << 12 + i;
            EXPECT_EQ(chatter[4 + i].op, "volume");
            EXPECT_EQ(chatter[4 + i].channel, 12 + i);
            EXPECT_EQ(chatter[4 + i].value, c.volume[i]) << c.enemies << " enemies, channel " << 12 + i;
        }
    }
}

TEST(Update, WalkLoopFollowsVelocityEvenWhilePaused)
{
    startPlay("P\n");
    clockPaused = true;
    holdSpecial(KEY_RIGHT);
    // Channel 9 follows his velocity request even though the paused clock keeps x at 0.5.
    runFrame();
    EXPECT_FALSE(channelState(9).paused);
    EXPECT_TRUE(channelState(10).paused) << "no player 2 in a one-player game";
    EXPECT_EQ(player1.x, 0.5);
    releaseSpecial(KEY_RIGHT);
    runFrame();
    EXPECT_TRUE(channelState(9).paused);
}

TEST(Update, FanfareOnceWhenTheLastEnemyGoes)
{
    startPlay("P   E\n");
    runFrames(3);
    EXPECT_FALSE(levelExit.open);
    // A negative life gets the enemy removed on the next frame.
    enemies.front()->life = -0.5;
    runFrames(2);  // removed in the first, exit opens in the second
    EXPECT_TRUE(levelExit.open);
    runFrames(5);
    // The fanfare plays once on channel 16, not on every frame the exit stays open.
    EXPECT_EQ(channelsPlayed("tada"), std::vector<int>{16});
    // New enemies close it; losing them again sounds again.
    addEnemy(30.5, 30.5);
    runFrame();
    EXPECT_FALSE(levelExit.open);
    enemies.front()->life = -0.5;
    runFrames(3);
    EXPECT_EQ(channelsPlayed("tada").size(), 2u);
}

TEST(Update, TwoPlayerGameNeverOpensTheExitAndLooksAtTheMidpoint)
{
    // Player 1 is at (0.5, 0.5), player 2 at (9.5, 8.5), and the exit is in column 4.
    startPlay("P   X\n\n\n\n\n\n\n\n         p\n", true);
    // With no blocks and no enemies, only the two-player rule is left to keep the exit shut.
    deleteAll(blocks);
    runFrames(3, 0.0);
    EXPECT_FALSE(levelExit.open);
    EXPECT_TRUE(channelsPlayed("tada").empty());
    EXPECT_EQ(camera.targetX, (0.5 + 9.5) * 0.5);
    EXPECT_EQ(camera.targetZ, (0.5 + 8.5) * 0.5);
}

bool leftMapOne()
{
    return currentMap != 1;
}

TEST(Update, WalkingOntoTheOpenExitLoadsTheNextMap)
{
    const char* map = "P  X\n";
    MapFolder folder;
    folder.write(1, map);
    folder.write(2, "WWW\nWPW\n");
    startPlay(map);
    deleteAll(blocks);
    holdSpecial(KEY_RIGHT);
    double lastX = player1.x;
    ConsoleCapture console;
    int frames = 0;
    // 5 * 1/64 is 0.078125 per frame, exact in binary, so his x meets the half-cell boundary
    // exactly instead of drifting past it.
    const double step = 1.0 / 64.0;  // one update a frame, exact in binary
    // Capped at 100 frames in case the map never changes.
    while (!leftMapOne() && frames < 100) {
        lastX = player1.x;
        runFrame(step);
        ++frames;
    }
    std::string text = console.text();
    ASSERT_EQ(currentMap, 2);
    // This frame's step took him within half a cell; the frame before had not.
    EXPECT_GE(3.5 - lastX, 0.5);
    // lastX plus one step is where the final step put him; a distance below 0.5 there shows the
    // check is strict.
    EXPECT_LT(3.5 - (lastX + 5.0 * step), 0.5);
    EXPECT_NE(text.find("PRESS SPACEBAR TO CONTINUE"), std::string::npos);
    EXPECT_EQ(screenState, 7);
}

TEST(Update, EnemyLeftKeepsTheExitShut)
{
    MapFolder folder;
    folder.write(2, "P\n");
    // The enemy is walled in at (1.5, 1.5) and the exit is at (3.5, 5.5), where the player is put.
    startPlay("WWW\nWEW\nWWW\n\n\n   X\n");
    deleteAll(blocks);
    player1.x = 3.5;
    player1.z = 5.5;
    runFrames(20);
    EXPECT_EQ(currentMap, 1);
    EXPECT_FALSE(levelExit.open);
}

TEST(Update, DyingPlayerOnTheOpeningExitCompletesTheLevelWithoutLosingALife)
{
    MapFolder folder;
    folder.write(2, "P\n");
    startPlay("P\n\n   X\n");
    deleteAll(blocks);
    player1.x = 3.5;
    player1.z = 2.5;
    // This frame's 0.05 takes a life of 0.01 below zero.
    player1.life = 0.01;
    player1.lives = 2;
    ConsoleCapture quiet;
    runFrame(0.05);  // his step takes life below 0 in the same frame the exit opens
    quiet.text();
    EXPECT_EQ(currentMap, 2);
    // Completing the level outranks the death, so he loses no life.
    EXPECT_EQ(player1.lives, 2);
}

TEST(Update, BothPlayersDyingInOneFrame)
{
    const struct {
        const char* name;
        int lives1, lives2;
        int screen;
        bool p1Over, p2Over;
    } cases[] = {
        {"player 1 out of lives: the map restarts and player 2 is saved", 0, 2, 4, true, false},
        {"player 1 respawns, player 2 out of lives", 2, 0, 5, false, true},
        {"both respawn", 1, 1, 0, false, false},
    };
    for (const auto& c : cases) {
        const char* map = "P    p\n";
        MapFolder folder;
        folder.write(1, map);
        startPlay(map, true);
        player1.lives = c.lives1;
        player2.lives = c.lives2;
        player1.life = player2.life = 0.01;
        ConsoleCapture console;
        runFrame(0.05);
        std::string text = console.text();
        EXPECT_EQ(text.find("Palyer 1 Died!") != std::string::npos, c.p1Over) << c.name;
        EXPECT_EQ(text.find("Palyer 2 Died!") != std::string::npos, c.p2Over) << c.name;
        EXPECT_EQ(screenState, c.screen) << c.name;
        EXPECT_GT(player1.life, 1.0) << c.name;
        EXPECT_GT(player2.life, 1.0) << c.name;
    }
}

// Counts calls to the redraw hook installed below.
int redraws = 0;
void countRedraw()
{
    ++redraws;
}

TEST(Update, EveryUpdateAsksForARedraw)
{
    startPlay("P\n");
    redraws = 0;
    postRedisplay = countRedraw;
    runFrames(3, 0.01);
    EXPECT_EQ(redraws, 3);
    // The steps of a long frame ask too: a request only marks the window, which is drawn once.
    runFrames(2, 0.05);
    // Unhooks the counter so later tests do not call countRedraw.
    postRedisplay = nullptr;
    EXPECT_EQ(redraws, 3 + 2 * 3);
}

}  // namespace
