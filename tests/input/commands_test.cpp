// Command keys: once per press, table order, volume and field-of-view bounds, frame rate, quit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ai/opponent.h"
#include "clock/clock.h"
#include "input/camera_choice.h"
#include "input/keys.h"
#include "sound/sound.h"
#include "support/driver.h"
#include "support/sound_recorder.h"
#include "support/world_fixture.h"
#include "world/battle.h"
#include "world/camera.h"
#include "world/state_hash.h"
#include "world/world.h"

namespace {

// The capture spans only these taps, so the returned text holds what they printed and nothing from
// before.
std::string pressTimes(unsigned char key, int times)
{
    ConsoleCapture console;
    for (int i = 0; i < times; ++i)
        tapKey(key);
    return console.text();
}

// Builds the lines the volume key prints, one per value; {200, 210} gives
// "Volume:200/255\nVolume:210/255\n".
std::string volumeLines(std::initializer_list<int> values)
{
    std::string text;
    for (int v : values)
        text += "Volume:" + std::to_string(v) + "/255\n";
    return text;
}

// Each press prints the volume it found, then steps by ten. Six '+' presses from 200 print 200 to
// 250 and leave 250, because the sixth step, to 260, is refused. A step out of range is dropped,
// not clamped: 245 stays 245 rather than going to 255, and 5 stays 5 rather than going to 0.
// Twenty '-' presses from 200 land exactly on 0.
TEST(Commands, VolumeStepsByTenWithinItsRangeAndPrintsTheOldValue)
{
    startPlay("P\n");
    soundSetMasterVolume(200);
    EXPECT_EQ(pressTimes('+', 6), volumeLines({200, 210, 220, 230, 240, 250}));
    EXPECT_EQ(soundGetMasterVolume(), 250);
    soundSetMasterVolume(200);
    pressTimes('-', 20);
    EXPECT_EQ(soundGetMasterVolume(), 0);
    // At 0 a press still prints the old value but changes nothing.
    EXPECT_EQ(pressTimes('-', 1), volumeLines({0}));
    EXPECT_EQ(soundGetMasterVolume(), 0);
    soundSetMasterVolume(5);
    EXPECT_EQ(pressTimes('-', 1), volumeLines({5}));
    EXPECT_EQ(soundGetMasterVolume(), 5);
    soundSetMasterVolume(245);
    pressTimes('+', 1);
    EXPECT_EQ(soundGetMasterVolume(), 245);
}

// The view starts at 90 and moves by 5 a press, as the single '.' press to 95 shows. Sixteen ','
// presses give 90 - 80 = 10 and sixteen '.' presses give 170. A seventeenth press stays at the
// bound.
TEST(Commands, FieldOfViewStaysBetweenTenAndOneHundredSeventy)
{
    const struct {
        unsigned char key;
        int presses;
        double end;
    } cases[] = {{',', 16, 10.0}, {',', 17, 10.0}, {'.', 16, 170.0}, {'.', 17, 170.0}, {'.', 1, 95.0}};
    for (const auto& c : cases) {
        startPlay("P\n");
        std::string text = pressTimes(c.key, c.presses);
        EXPECT_EQ(camera.fov, c.end) << c.key << " x" << c.presses;
        char last[64];
        snprintf(last, sizeof last, "FOV:%f\n", c.end);
        // Unlike the volume line, the field-of-view line carries the new value, so the last line
        // matches the end value even when the last press changed nothing.
        EXPECT_EQ(text.substr(text.size() - strlen(last)), last);
    }
}

TEST(Commands, HeldCommandKeyActsOncePerPress)
{
    startPlay("P\n");
    // Ten frames with '.' held move the view one step, to 95; only a fresh press after the release
    // moves it again, to 100.
    holdKey('.');
    ConsoleCapture console;
    runFrames(10);
    // The text is read and dropped; the capture keeps the field-of-view line out of the test's
    // output.
    console.text();
    EXPECT_EQ(camera.fov, 95.0);
    releaseKey('.');
    holdKey('.');
    runFrames(3);
    EXPECT_EQ(camera.fov, 100.0);
}

// Pressed and let go before the frame update reads the keys (a quick tap on a loaded machine): each command
// key still acts, once however often it was tapped; a player's key acts only while held, so the bomb key's
// tap places nothing.
TEST(Commands, APressLetGoBeforeTheFrameCountsOnceForACommandKey)
{
    startPlay("P  \n");
    soundSetMasterVolume(200);
    ConsoleCapture console;
    for (int tap = 0; tap < 2; ++tap) {
        holdKey('+');
        releaseKey('+');
    }
    holdKey('.');
    releaseKey('.');
    holdSpecial(KEY_F1);
    releaseSpecial(KEY_F1);
    holdKey(13);
    releaseKey(13);
    runFrames(3);
    // The two '+' taps print one line and raise the volume once, from 200 to 210. The info
    // screen's line comes first although F1 was tapped after '+' and '.', so the printed order is
    // not the order of the taps.
    EXPECT_EQ(console.text(), "PRESS SPACEBAR TO CONTINUE\nVolume:200/255\nFOV:95.000000\n");
    EXPECT_EQ(screenState, SCREEN_INFO);
    EXPECT_EQ(soundGetMasterVolume(), 210);
    EXPECT_TRUE(bombs.empty());
}

TEST(Commands, FrameRateWhileFrozenPrintsNoInfinityAndKeepsTheAverage)
{
    // A held 'f' prints a line every frame. Frame times of 0.05, 0.025 and 0.02 s give rates of
    // 20, 40 and 50, and an average of (20 + 40 + 50) / 3 = 36.666667. The paused frame prints a
    // rate of 0 and changes neither rateCount nor rateSum, so the average stays at 30.
    startPlay("P\n");
    holdKey('f');
    ConsoleCapture console;
    runFrame(0.05);
    runFrame(0.025);
    clockPaused = true;
    runFrame(0.05);
    clockPaused = false;
    runFrame(0.02);
    std::string text = console.text();
    EXPECT_EQ(text,
              "t:20.000000    av:20.000000\n"
              "t:40.000000    av:30.000000\n"
              "t:0.000000    av:30.000000\n"
              "t:50.000000    av:36.666667\n");
    EXPECT_EQ(rateCount, 3);
    EXPECT_DOUBLE_EQ(rateSum, 110.0);
}

TEST(Commands, FrameRateFrozenFromTheStartPrintsZeroAverage)
{
    // With the clock paused before any rate is counted, the average prints as 0 rather than as
    // zero divided by zero, and rateCount stays 0.
    startPlay("P\n");
    clockPaused = true;
    holdKey('f');
    ConsoleCapture console;
    runFrame();
    EXPECT_EQ(console.text(), "t:0.000000    av:0.000000\n");
    EXPECT_EQ(rateCount, 0);
}

// Holding Page Up for five frames steps once, from 01 to 02. Two taps reach 03 and then stay there
// with the missing-map message, since no map 04 exists. Page Down goes back to 02, and Home goes
// to 01.
TEST(Commands, MapKeysStepOncePerPressAndReportTheMap)
{
    MapFolder folder;
    for (int n = 1; n <= 3; ++n)
        folder.write(n, "P\n");
    startPlay("P\n");
    currentMap = 1;
    holdSpecial(KEY_PAGE_UP);
    ConsoleCapture console;
    runFrames(5);
    releaseSpecial(KEY_PAGE_UP);
    tapSpecial(KEY_PAGE_UP);
    tapSpecial(KEY_PAGE_UP);  // no map 04: stays at 03
    tapSpecial(KEY_PAGE_DOWN);
    tapSpecial(KEY_HOME);
    std::string text = console.text();
    std::string maps;
    // Gathers each "map:" report up to its newline into a space-separated list, in the order the
    // reports were printed.
    for (size_t at = text.find("map:"); at != std::string::npos; at = text.find("map:", at + 1))
        maps += text.substr(at, text.find('\n', at) - at) + " ";
    EXPECT_EQ(maps, "map:2 map:3 map:3 map:2 map:1 ");
    EXPECT_NE(text.find("There is not a next map. MAKE ONE!\n"), std::string::npos);
}

// Lower-case 'r' neither prints "Clearing Level" nor removes the enemy placed by hand; 'R' does
// both.
TEST(Commands, OnlyUpperCaseRRestarts)
{
    MapFolder folder;
    folder.write(1, "P\n");
    startPlay("P\n");
    currentMap = 1;
    addEnemy(9.5, 9.5);
    {
        ConsoleCapture console;
        tapKey('r');
        EXPECT_EQ(console.text().find("Clearing Level"), std::string::npos);
    }
    EXPECT_EQ(enemies.size(), 1u);
    ConsoleCapture console;
    tapKey('R');
    EXPECT_NE(console.text().find("Clearing Level"), std::string::npos);
    EXPECT_TRUE(enemies.empty());
}

// Space and F1 each pause the clock with their own screen, and a second press of the same key
// unpauses and returns to no screen.
TEST(Commands, SpaceAndInfoToggleThePause)
{
    startPlay("P\n");
    ConsoleCapture console;
    tapKey(' ');
    EXPECT_TRUE(clockPaused);
    EXPECT_EQ(screenState, SCREEN_PAUSE);
    tapKey(' ');
    EXPECT_FALSE(clockPaused);
    EXPECT_EQ(screenState, SCREEN_NONE);
    tapSpecial(KEY_F1);
    EXPECT_EQ(screenState, SCREEN_INFO);
    EXPECT_TRUE(clockPaused);
    tapSpecial(KEY_F1);
    EXPECT_EQ(screenState, SCREEN_NONE);
    EXPECT_FALSE(clockPaused);
}

TEST(Commands, OneAndTwoChooseTheModeHomeKeepsIt)
{
    MapFolder folder;
    folder.write(1, "P p\n");
    folder.write(2, "P p\n");
    startPlay("P\n");
    ConsoleCapture console;
    tapKey('2');
    EXPECT_TRUE(twoPlayerMode);
    // Home keeps two-player mode and leaves the game at map 01.
    tapSpecial(KEY_HOME);
    EXPECT_TRUE(twoPlayerMode);
    EXPECT_EQ(currentMap, 1);
    tapKey('1');
    EXPECT_FALSE(twoPlayerMode);
    // Two and Page Up in one frame: new two-player game, then map 02.
    holdKey('2');
    holdSpecial(KEY_PAGE_UP);
    runFrame();
    EXPECT_TRUE(twoPlayerMode);
    EXPECT_EQ(currentMap, 2);
}

TEST(Commands, ThreeStartsAGameAgainstTheComputerAndPickedAgainItsStrength)
{
    MapFolder folder;
    folder.write(1, "WWWWWWW\nWP   pW\nWWWWWWW\n");
    startPlay("P\n");
    ConsoleCapture two;
    tapKey('2');
    std::string twoLines = two.text();

    // Key 3 prints the same lines as key 2 and, like it, turns on two-player mode. It also sets
    // the computer playing and shows the start screen.
    ConsoleCapture three;
    tapKey('3');
    EXPECT_EQ(three.text(), twoLines) << "the same lines as a two-player game";
    EXPECT_TRUE(twoPlayerMode);
    EXPECT_TRUE(computerPlays);
    EXPECT_EQ(screenState, SCREEN_START);
    // Again on the start screen: the strengths in turn; Home keeps the computer, 2 and 1 dismiss it.
    int first = computerStrength;
    {
        ConsoleCapture quiet;
        // Each further 3 on the start screen takes the next strength modulo STRENGTH_COUNT, so
        // after STRENGTH_COUNT presses the strength wraps back to where it began.
        for (int k = 1; k <= STRENGTH_COUNT; ++k) {
            tapKey('3');
            EXPECT_EQ(computerStrength, (first + k) % STRENGTH_COUNT);
        }
        tapSpecial(KEY_HOME);
        EXPECT_TRUE(computerPlays);
        // Key 2 dismisses the computer; a 3 and then a 1 leave both the computer and two-player
        // mode off.
        tapKey('2');
        EXPECT_FALSE(computerPlays);
        tapKey('3');
        tapKey('1');
    }
    EXPECT_FALSE(computerPlays);
    EXPECT_FALSE(twoPlayerMode);
}

// Key 3 starts a fresh match: three lives each and nothing collected, whatever game came before; keys 2 and
// Home start their new game with both players as they were.
TEST(Commands, ThreeStartsAFreshMatchWhateverCameBefore)
{
    MapFolder folder;
    folder.write(1, "WWWWWWW\nWP   pW\nWWWWWWW\n");
    const struct {
        const char* before;  // the keys that started the game before
        unsigned char key;   // the key pressed once that game has run and both players have collected
        bool fresh;
    } cases[] = {
        {"2", '3', true}, {"3", '3', true}, {"1", '3', true}, {"3", '2', false}, {"2", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("after ") + c.before + ", key " + (c.key ? std::string(1, (char)c.key) : "Home"));
        startPlay("P\n");
        ConsoleCapture quiet;
        // Starts the earlier game with its key, leaves its start screen with space and runs five
        // frames. Both players are then given values far from a fresh start.
        tapKey((unsigned char)c.before[0]);
        tapKey(' ');
        runFrames(5);
        for (Actor* player : {&player1, &player2}) {
            player->lives = 1;
            player->powerFlags = POWER_GHOST | POWER_DETONATOR;
            player->bombLimit = 4;
            player->fireRad = 0.25;
        }
        if (c.key)
            tapKey(c.key);
        else
            tapSpecial(KEY_HOME);
        // A fresh match means three lives, no power flags, one bomb and a fire radius of 0.05.
        // Otherwise the values set by hand (1 life, ghost and detonator, 4 bombs, radius 0.25)
        // must survive.
        EXPECT_EQ(screenState, SCREEN_START);
        for (const Actor* player : {&player1, &player2}) {
            EXPECT_EQ(player->lives, c.fresh ? 3 : 1);
            EXPECT_EQ(player->powerFlags, c.fresh ? 0u : (unsigned)(POWER_GHOST | POWER_DETONATOR));
            EXPECT_EQ(player->bombLimit, c.fresh ? 1 : 4);
            EXPECT_DOUBLE_EQ(player->fireRad, c.fresh ? 0.05 : 0.25);
        }
    }
    // computerPlays is a global that the key-3 cases leave on, so it is cleared for the tests that
    // follow.
    computerPlays = false;
}

TEST(Commands, PlayerTwosKeysAreInertWhileTheComputerPlays)
{
    // 'a' and Tab are held for player 2. While the computer plays, Tab drops no bomb, and player
    // 2's negative-x bit follows the computer's input rather than the held 'a'.
    startPlay("WWWWWWWWW\nWP     pW\nWWWWWWWWW\n", true);
    computerPlays = true;
    computerStrength = STRENGTH_EASY;
    player2.life = 1.0;
    holdKey('a');
    holdKey(9);
    runFrames(10, 1.0 / 60);
    EXPECT_TRUE(bombs.empty()) << "Tab dropped a bomb for the computer";
    EXPECT_EQ(player2.moveBits & DIR_NEG_X, computerInput.moveBits & DIR_NEG_X);
    computerPlays = false;
    // Once the computer stops, a single frame with the same keys still held drops the bomb and
    // sets the bit.
    runFrames(1, 1.0 / 60);
    EXPECT_EQ(bombs.size(), 1u) << "back to the keyboard";
    EXPECT_TRUE(player2.moveBits & DIR_NEG_X);
}

// Runs at exit in the death test's child. It lists each freed sample and the close in the order
// the sound recorder saw them, then the rate count, all on one stderr line that the test matches
// whole.
void reportSoundShutdown()
{
    std::string order;
    for (const SoundCall& call : soundCalls)
        if (call.op == "free" || call.op == "close")
            order += (call.op == "free" ? call.sample : "close") + " ";
    fprintf(stderr, "[%s] rates %d", order.c_str(), rateCount);
}

TEST(CommandsDeathTest, EscapeClearsFreesInLoadOrderAndExitsWithZero)
{
    // The threadsafe style re-runs the test program for the child, so the exit handler and the
    // world belong to that child alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The anchored pattern lets stderr hold only the report: the samples freed in the order they
    // were loaded, then the close. "rates 0" shows that the held 'f' printed no rate. Had the
    // frame returned, "still running" would break the match.
    EXPECT_EXIT(
        {
            startPlay("P E\n");
            atexit(reportSoundShutdown);
            holdKey(27);
            holdKey('f');  // the one key examined after Escape must not act
            runFrame();
            fprintf(stderr, "still running");
        },
        testing::ExitedWithCode(0),
        "^\\[explo fuse powerUp drop kill die1 die2 fire error restart walk exitHit talking1 talking2 talking3 talk "
        "tada progress hurry close \\] rates 0$");
}

// Escape tapped between two frames ends the game like Escape held.
TEST(CommandsDeathTest, AnEscapeLetGoBeforeTheFrameStillQuits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Had the tapped Escape been missed, runFrame would return and exit(5) would fail the
    // exit-code check.
    EXPECT_EXIT(
        {
            startPlay("P\n");
            holdKey(27);
            releaseKey(27);
            runFrame();
            fprintf(stderr, "still running");
            exit(5);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

// Key C, either case, switches the camera of the mode under way and says which; the rules' world is the same
// as after a key that does nothing.
TEST(CommandKeys, CameraKeySwitchesTheModesOwnCameraAndNothingTheRulesSee)
{
    // The choice is saved, and restored with a world reset at the end, because cameraChoice and
    // the mode flags outlive this test.
    CameraChoice saved = cameraChoice;
    cameraChoice = CameraChoice{false, true};
    startPlay("P\n");
    // The baseline hash comes after pressing 'k', a key that does nothing, so the world after 'c'
    // is compared with one that had the same single key press.
    pressTimes('k', 1);
    uint64_t untouched = worldStateHash();
    startPlay("P\n");
    EXPECT_EQ(pressTimes('c', 1), "Camera:arena\n");
    EXPECT_EQ(worldStateHash(), untouched);
    EXPECT_TRUE(cameraChoice.arenaInGames);
    EXPECT_EQ(pressTimes('C', 1), "Camera:follow\n");
    EXPECT_FALSE(cameraChoice.arenaInGames);
    EXPECT_TRUE(cameraChoice.arenaInBattle);
    // Between two rounds of a battle, where no round can end under the key.
    battleMode = true;
    clockPaused = true;
    screenState = SCREEN_ROUND_END;
    EXPECT_EQ(pressTimes('c', 1), "Camera:follow\n");
    EXPECT_FALSE(cameraChoice.arenaInBattle);
    EXPECT_FALSE(cameraChoice.arenaInGames);
    battleMode = false;
    clockPaused = false;
    screenState = SCREEN_NONE;
    cameraChoice = saved;
    resetWorld();
}
