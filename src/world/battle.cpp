// Battle: the seats, the match's setup and score, with their first values.
#include "world/battle.h"

bool battleMode = false;
// The first time: player 1's keys against three computers of normal strength, three wins, two minutes.
BattleSetup battleSetup = {{SEAT_KEYS1, SEAT_COMPUTER + STRENGTH_NORMAL, SEAT_COMPUTER + STRENGTH_NORMAL,
                            SEAT_COMPUTER + STRENGTH_NORMAL},
                           3, 120, 0};
BattleScore battleScore = {0, {0, 0, 0, 0}, -1, -1, 0.0, false, 0};
int battleSetupRow = 0;
Actor* battleSeats[SEAT_COUNT] = {&player1, &player2, nullptr, nullptr};
int arenaCount = 0;
bool padsPresent[SEAT_COUNT] = {false, false, false, false};
