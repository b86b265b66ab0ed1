// Battle's flow: the setup screen opened and left, matches and rounds begun and ended, with their console lines.
#pragma once

// Key 4 on the start screen: the setup screen over the paused start screen.
void openBattleSetup();
// Escape on the setup screen: back to the start screen as it was.
void closeBattleSetup();
// Enter or Space on the setup screen, Space on the winner screen: a new match with the setup (at least two seats).
void startMatch();
// The next round of the match under way: the same arena, or the next one when the setup plays each in turn.
void nextRound();
// The same round again from its start (R).
void restartRound();
// A round decided: its line, the score, and the round-end or winner screen. winner is a seat, -1 for a draw.
void finishRound(int winner);
// Escape or Home after a match: the written start screen of a one-player game.
void leaveBattle();
// Battle off and its seats put back, for a written game chosen in its place.
void endBattle();
