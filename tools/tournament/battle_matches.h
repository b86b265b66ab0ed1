// Battle matches of four computers played headless on the arenas, with their tables and their invariants.
#pragma once

#include <cstdio>

// Plays `matches` matches of the first battle setup's rules (3 round wins, hurry-up 2:00) on one arena (0: every
// arena in turn), seats rotated between matches, and prints each arena's table to `out`; progress goes to stderr.
// With a trace, every death and round end goes to `out` too. Returns 0 when every invariant held, 1 otherwise.
int playBattleMatches(FILE* out, int matches, int arena, bool trace);
