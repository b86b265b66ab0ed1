// Fixed steps: a drawn frame longer than 1/60 s is simulated as equal steps of at most 1/60 s.
#pragma once

// The longest simulation step: in it a flame (20 cells a second) moves a third of a cell.
const double MAX_FRAME_STEP = 1.0 / 60.0;

struct FrameSteps {
    int count;      // simulation steps in the drawn frame, at least 1
    double length;  // seconds of each: the drawn frame's delta divided by count
};

// How a drawn frame of delta seconds is split; it depends on nothing else, so a replay of the same
// deltas steps the same way. Deltas of 1/60 s or less (and zero, negative or not-a-number ones) are one
// step of the whole delta.
FrameSteps frameSteps(double delta);

// The idle callback: reads the pads, then simulates the drawn frame whose delta and time the clock has just set. Every step
// but the last is a full frame update followed by the drawn-frame timers, exactly what a faster machine
// would draw in between; the last update is left for the drawing, whose timers then run on one step.
// A step that pauses the game ends the frame there.
void updateDrawnFrame();
// The same without reading the pads: every key comes from the key events (a network game, whose first pad
// is read into that side's input and reaches the game as key events on both machines).
void stepDrawnFrame();
