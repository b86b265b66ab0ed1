// The scripted game: start (a one-player game or a battle), walk to the first block, bomb it, hide, walk through the gap.
// Written for a player 1 start in the top-left corner as on map 01 (the big map starts the same way).
#include "script.h"

#include "input/keys.h"

// One cell of walking takes about 12 frames at a 1/60 s step; a bomb goes off 180 frames after it drops.
// The opening that leaves the start screen for a one-player game.
static const ScriptStep gameOpening[] = {
    {10, SCRIPT_KEY, ' ', true},
    {12, SCRIPT_KEY, ' ', false},
};
// The opening that starts a battle with the setup as it stands: key 4, then Enter on the setup screen.
static const ScriptStep battleOpening[] = {
    {10, SCRIPT_KEY, '4', true},
    {12, SCRIPT_KEY, '4', false},
    {14, SCRIPT_KEY, 13, true},
    {16, SCRIPT_KEY, 13, false},
};

const ScriptStep scriptSteps[] = {
    {20, SCRIPT_SPECIAL, KEY_RIGHT, true},  // two cells right, next to the block
    {44, SCRIPT_SPECIAL, KEY_RIGHT, false},
    {46, SCRIPT_KEY, 13, true},  // drop a bomb
    {48, SCRIPT_KEY, 13, false},
    {50, SCRIPT_SPECIAL, KEY_LEFT, true},  // back to the corner, then down out of the flames' reach
    {74, SCRIPT_SPECIAL, KEY_LEFT, false},
    {76, SCRIPT_SPECIAL, KEY_DOWN, true},
    {100, SCRIPT_SPECIAL, KEY_DOWN, false},
    {250, SCRIPT_SPECIAL, KEY_UP, true},  // after the blast: up and right through the burnt block
    {274, SCRIPT_SPECIAL, KEY_UP, false},
    {276, SCRIPT_SPECIAL, KEY_RIGHT, true},
    {310, SCRIPT_SPECIAL, KEY_RIGHT, false},
};
const int scriptStepCount = sizeof scriptSteps / sizeof scriptSteps[0];
const int scriptFrames = 330;

static void press(const ScriptStep& step)
{
    if (step.kind == SCRIPT_KEY) {
        if (step.down)
            keyDown((unsigned char)step.key, 0, 0);
        else
            keyUp((unsigned char)step.key, 0, 0);
    } else if (step.down) {
        specialDown(step.key, 0, 0);
    } else {
        specialUp(step.key, 0, 0);
    }
}

void applyScript(int frame, bool battle)
{
    for (const ScriptStep& step : gameOpening)
        if (!battle && step.frame == frame)
            press(step);
    for (const ScriptStep& step : battleOpening)
        if (battle && step.frame == frame)
            press(step);
    for (const ScriptStep& step : scriptSteps)
        if (step.frame == frame)
            press(step);
}
