// The benchmark's scripted game: a table of key presses and releases by frame number.
#pragma once

enum ScriptKeyKind { SCRIPT_KEY, SCRIPT_SPECIAL };

struct ScriptStep {
    int frame;  // applied before this frame's update
    ScriptKeyKind kind;
    int key;    // a character for SCRIPT_KEY, a GLUT special-key code for SCRIPT_SPECIAL
    bool down;
};

extern const ScriptStep scriptSteps[];
extern const int scriptStepCount;
// Frames the script is meant to run: its last step and the explosion it waits for.
extern const int scriptFrames;

// Presses and releases the keys of every step of this frame through the game's key callbacks; the opening
// starts a one-player game, or with battle a match with the setup as it stands.
void applyScript(int frame, bool battle);
