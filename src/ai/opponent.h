// The computer opponent: plays player 2 through his control entries, once per frame update.
#pragma once

// What it set out to do at its last look, in a few words (for tools that watch it).
extern const char* computerIntent;

// Forgets the plan: a new game or a new map.
void resetComputer();
// Looks at the world as a player sees it and sets computerInput; runs before the keys are read.
void thinkComputer();
