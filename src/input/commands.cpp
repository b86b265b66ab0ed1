// Command keys: games, maps, pause, information screen, volume, field of view, camera, quit, frame rate.
#include <cstdio>
#include <cstdlib>

#include "ai/opponent.h"
#include "clock/clock.h"
#include "input/camera_choice.h"
#include "input/keys.h"
#include "pad/pad.h"
#include "sound/samples.h"
#include "sound/sound.h"
#include "world/battle.h"
#include "world/battle_flow.h"
#include "world/camera.h"
#include "world/flow.h"
#include "world/world.h"

int volumePresses = 0;
double rateSum = 0.0;
int rateCount = 0;

// True once for each press: the entry is cleared for every holder as the key is handled. A press whose key
// was let go before this update still counts, so a quick tap is never lost.
static bool pressed(unsigned char& flag, bool& press)
{
    bool was = flag || press;
    flag = 0;
    press = false;
    return was;
}

static bool pressedKey(unsigned char key)
{
    return pressed(keys[key], keyPresses[key]);
}

static bool pressedSpecial(int key)
{
    return pressed(specialKeys[key - 1], specialPresses[key - 1]);
}

int stepVolume(int step)
{
    int v = soundGetMasterVolume();
    if ((step < 0 && v >= -step) || (step > 0 && v < 255 - step))
        soundSetMasterVolume(v + step);
    ++volumePresses;
    return v;
}

void stepFov(Camera& view, double step)
{
    if ((step > 0 && view.fov < 170.0) || (step < 0 && view.fov > 10.0))
        view.fov += step;
}

static void changeVolume(int step)
{
    printf("Volume:%d/255\n", stepVolume(step));
}

static void changeFov(double step)
{
    stepFov(camera, step);
    printf("FOV:%f\n", camera.fov);
}

void (*endProcess)(int status) = exit;

static void quit()
{
    clearLevel();
    stopSound();
    padClose();
    endProcess(0);
}

// Drawn frames, not simulation steps: one line per drawn frame, from its whole delta.
// A frozen clock gives a delta of 0: such a frame prints rate 0 and stays out of the average.
static void printFrameRate()
{
    double rate = 0.0;
    if (drawnFrameDelta > 0.0) {
        rate = 1.0 / drawnFrameDelta;
        rateCount += 1;
        rateSum += rate;
    }
    printf("t:%f    av:%f\n", rate, rateCount > 0 ? rateSum / rateCount : 0.0);
}

// The setup screen, the round-end and the winner screens take their keys before the written ones.
static void battleScreenKeys()
{
    if (screenState == SCREEN_BATTLE_SETUP) {
        if (pressedSpecial(KEY_UP))
            moveSetupRow(-1);
        if (pressedSpecial(KEY_DOWN))
            moveSetupRow(+1);
        if (pressedSpecial(KEY_LEFT))
            changeSetupValue(-1);
        if (pressedSpecial(KEY_RIGHT))
            changeSetupValue(+1);
        // Both are read, so neither is left over for the written keys (Space would pause).
        bool start = pressedKey(13);
        start |= pressedKey(' ');
        if (start)
            startMatch();
        else if (pressedKey(27))
            closeBattleSetup();
    } else if (screenState == SCREEN_ROUND_END) {
        if (pressedKey(' '))
            nextRound();
    } else if (screenState == SCREEN_MATCH_END) {
        if (pressedKey(' '))
            startMatch();
        else if (pressedKey(27) | pressedSpecial(KEY_HOME))
            leaveBattle();
    }
}

// A written game chosen in battle (keys 1 to 3) leaves battle first.
static void leaveBattleFor()
{
    if (battleMode)
        endBattle();
}

void processCommandKeys()
{
    battleScreenKeys();
    if (pressedKey('4') && screenState == SCREEN_START)
        openBattleSetup();
    if (pressedKey('1')) {
        leaveBattleFor();
        twoPlayerMode = false;
        computerPlays = false;
        gameFlow(FLOW_NEW_GAME);
    }
    if (pressedKey('2')) {
        leaveBattleFor();
        twoPlayerMode = true;
        computerPlays = false;
        gameFlow(FLOW_NEW_GAME);
    }
    if (pressedKey('3')) {
        leaveBattleFor();
        // Pressed again before the game against the computer has begun: the next strength.
        if (computerPlays && twoPlayerMode && screenState == SCREEN_START)
            computerStrength = (computerStrength + 1) % STRENGTH_COUNT;
        twoPlayerMode = true;
        computerPlays = true;
        resetComputer();
        // A match against the computer starts afresh whatever came before: the new game carries these over.
        freshPlayer(player1);
        freshPlayer(player2);
        gameFlow(FLOW_NEW_GAME);
    }
    if (pressedKey('R'))
        battleMode ? restartRound() : gameFlow(FLOW_RESTART);
    // Battle plays arenas, not the numbered maps: the map keys wait for the written modes.
    if (battleMode) {
        pressedSpecial(KEY_PAGE_UP);
        pressedSpecial(KEY_PAGE_DOWN);
    }
    if (pressedSpecial(KEY_PAGE_UP)) {
        gameFlow(FLOW_NEXT_MAP);
        printf("map:%d\n", currentMap);
    }
    if (pressedSpecial(KEY_PAGE_DOWN)) {
        gameFlow(FLOW_PREVIOUS_MAP);
        printf("map:%d\n", currentMap);
    }
    if (pressedSpecial(KEY_HOME)) {
        if (battleMode)
            endBattle();
        gameFlow(FLOW_NEW_GAME);
        printf("map:%d\n", currentMap);
    }
    if (pressedKey(' '))
        gameFlow(clockPaused ? FLOW_CONTINUE : FLOW_WAIT);
    if (pressedSpecial(KEY_F1))
        gameFlow(FLOW_INFO);
    if (pressedKey('-'))
        changeVolume(-10);
    if (pressedKey('+'))
        changeVolume(10);
    if (pressedKey('.'))
        changeFov(5.0);
    if (pressedKey(','))
        changeFov(-5.0);
    // Both cases, each entry cleared: a held Shift must not make the key do nothing.
    if (pressedKey('c') | pressedKey('C'))
        switchCamera();
    if (keys[27] || keyPresses[27])
        quit();
    if (keys['f'] && frameStepIndex == 0)
        printFrameRate();
}
