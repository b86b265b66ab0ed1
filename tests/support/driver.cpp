// Headless play driver over the game logic, the recording sound layer and the hand clock.
#include "support/driver.h"

#include <cmath>
#include <cstdio>

#include "clock/clock.h"
#include "input/keys.h"
#include "sim/drawn_frame.h"
#include "sim/frame_steps.h"
#include "sim/update.h"
#include "sound/samples.h"
#include "support/sound_recorder.h"
#include "support/world_fixture.h"
#include "world/world.h"

void startPlay(const char* mapText, bool twoPlayers)
{
    resetWorld();
    useHandClock();
    startSound();
    twoPlayerMode = twoPlayers;
    // A map without an exit keeps the last one: put it out of reach rather than at the origin.
    levelExit.x = levelExit.z = -1000.0;
    {
        ConsoleCapture quiet;  // the loader's echo is not what the tests look at
        loadMapText(mapText);
    }
    clockPaused = false;
    screenState = 0;
    frameTime = lastFrameTime = lastClockValue = handClock;
    frameDelta = 0.0;
    clearSoundCalls();
}

void holdKey(unsigned char key)
{
    keyDown(key, 0, 0);
}

void releaseKey(unsigned char key)
{
    keyUp(key, 0, 0);
}

void holdSpecial(int key)
{
    specialDown(key, 0, 0);
}

void releaseSpecial(int key)
{
    specialUp(key, 0, 0);
}

void tapKey(unsigned char key, double delta)
{
    holdKey(key);
    runFrame(delta);
    releaseKey(key);
}

void tapSpecial(int key, double delta)
{
    holdSpecial(key);
    runFrame(delta);
    releaseSpecial(key);
}

void stepClock(double delta)
{
    stepHandClock(delta);
}

void runFrame(double delta)
{
    stepClock(delta);
    updateDrawnFrame();
    drawnFrameTimers();
}

void runFrames(int count, double delta)
{
    for (int i = 0; i < count; ++i)
        runFrame(delta);
}

int runUntil(bool (*condition)(), int limit, double delta)
{
    int frames = 0;
    while (frames < limit && !condition()) {
        runFrame(delta);
        ++frames;
    }
    return frames;
}

std::string worldSummary()
{
    char line[160];
    snprintf(line, sizeof line, "walls %zu blocks %zu bombs %zu flames %zu enemies %zu powerUps %zu",
             walls.size(), blocks.size(), bombs.size(), flames.size(), enemies.size(), powerUps.size());
    return line;
}
