// Fixed steps: splitting a drawn frame and running its steps, the same in the game and in a replay.
#include "sim/frame_steps.h"

#include <cmath>

#include "clock/clock.h"
#include "input/held_keys.h"
#include "input/keys.h"
#include "sim/drawn_frame.h"
#include "sim/update.h"
#include "world/battle.h"
#include "world/world.h"


// Far beyond any delta the clock gives (it caps frames at 0.05 s): keeps a corrupt delta from looping for ever.
static const int MOST_STEPS = 1 << 16;

FrameSteps frameSteps(double delta)
{
    if (!(delta > MAX_FRAME_STEP))
        return {1, delta};
    if (!(delta < MAX_FRAME_STEP * MOST_STEPS))
        return {MOST_STEPS, delta / MOST_STEPS};
    int count = (int)std::ceil(delta / MAX_FRAME_STEP);
    // The quotient may round either way: take the fewest steps that keep each within the bound.
    while (count > 1 && delta / (count - 1) <= MAX_FRAME_STEP)
        --count;
    while (delta / count > MAX_FRAME_STEP)
        ++count;
    return {count, delta / count};
}

void updateDrawnFrame()
{
    // Once a drawn frame, like the keyboard's events, which arrive between drawn frames.
    readPads();
    stepDrawnFrame();
}

void stepDrawnFrame()
{
    double delta = frameDelta;
    double end = frameTime;
    FrameSteps steps = frameSteps(delta);
    drawnFrameDelta = delta;
    int last = steps.count - 1;
    for (int i = 0; i <= last; ++i) {
        frameStepIndex = i;
        frameDelta = steps.length;
        // Counted back from the drawn frame's time, so the last step lands on it exactly.
        frameTime = i == last ? end : end - (last - i) * steps.length;
        bool wasPaused = clockPaused, wasBetween = betweenRounds();
        updateFrame();
        // A step that pauses the game ends the frame: a paused clock stands still, so the rest of its
        // time is not played, and the drawing runs this step's timers. A step that begins the next round
        // ends it too: the round's time counts from the clock's reset.
        if (i == last || (clockPaused && !wasPaused) || (wasBetween && !betweenRounds()))
            break;
        drawnFrameTimers();
    }
    frameStepIndex = 0;
    // Once a drawn frame, after the keys have acted in every step: a key must be seen up in two drawn frames
    // running, never in two steps of one.
    syncHeldKeys();
}
