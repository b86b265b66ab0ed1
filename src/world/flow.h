// Game flow: new games, levels, lives, pauses and the overlay screens.
#pragma once

enum {
    FLOW_NEW_GAME = 1,
    FLOW_NEXT_LEVEL = 2,
    FLOW_RESTART = 3,
    FLOW_NEXT_MAP = 4,
    FLOW_PREVIOUS_MAP = 5,
    FLOW_ALL_DONE = 6,
    FLOW_PLAYER1_DIED = 7,
    FLOW_PLAYER2_DIED = 8,
    FLOW_WAIT = 9,
    FLOW_CONTINUE = 10,
    FLOW_INFO = 11,
};

void gameFlow(int command);

// The end of start-up: counts battle's arenas, starts the frame clock and a new one-player game (paused on the
// start screen).
void beginGame();
