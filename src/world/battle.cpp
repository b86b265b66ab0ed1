// Battle: the seats, the match's setup and score, with their first values, and the setup screen's rows.
#include "world/battle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

bool battleMode = false;
// The first time: player 1's keys against three computers of normal strength, three wins, two minutes.
BattleSetup battleSetup = {{SEAT_KEYS1, SEAT_COMPUTER + STRENGTH_NORMAL, SEAT_COMPUTER + STRENGTH_NORMAL,
                            SEAT_COMPUTER + STRENGTH_NORMAL},
                           3, 120, 0};
BattleScore battleScore = {0, {0, 0, 0, 0}, -1, -1, 0.0, false, 0, {false, false, false, false}, 1, 0, 0.0, 0.0};
int battleSetupRow = 0;
Actor* battleSeats[SEAT_COUNT] = {&player1, &player2, nullptr, nullptr};
int arenaCount = 0;
bool padsPresent[SEAT_COUNT] = {false, false, false, false};
ComputerInput seatInput[SEAT_COUNT] = {};
int versusWinner = 0;

void resetBattle()
{
    battleMode = false;
    battleSetup = BattleSetup{{SEAT_KEYS1, SEAT_COMPUTER + STRENGTH_NORMAL, SEAT_COMPUTER + STRENGTH_NORMAL,
                               SEAT_COMPUTER + STRENGTH_NORMAL},
                              3, 120, 0};
    battleScore = BattleScore{0, {0, 0, 0, 0}, -1, -1, 0.0, false, 0, {false, false, false, false}, 1, 0, 0.0, 0.0};
    battleSetupRow = 0;
    battleSeats[0] = &player1;
    battleSeats[1] = &player2;
    battleSeats[2] = battleSeats[3] = nullptr;
    for (ComputerInput& input : seatInput)
        input = ComputerInput{0, false, false};
    versusWinner = 0;
}

bool betweenRounds()
{
    return battleMode && screenState == SCREEN_ROUND_END;
}

Actor& seatActor(int seat)
{
    static Actor* const actors[SEAT_COUNT] = {&player1, &player2, &player3, &player4};
    return *actors[seat];
}

int playersInPlay(Actor* players[SEAT_COUNT])
{
    int count = 0;
    if (!battleMode) {
        players[count++] = &player1;
        if (twoPlayerMode)
            players[count++] = &player2;
        return count;
    }
    for (int seat = 0; seat < SEAT_COUNT; ++seat)
        if (battleScore.standing[seat] && battleSeats[seat])
            players[count++] = battleSeats[seat];
    return count;
}

int seatOf(const Actor& actor)
{
    for (int seat = 0; seat < SEAT_COUNT; ++seat)
        if (&actor == &seatActor(seat))
            return seat;
    return -1;
}

int filledSeats()
{
    int count = 0;
    for (int seat : battleSetup.seats)
        count += seat != SEAT_OFF;
    return count;
}

void moveSetupRow(int step)
{
    battleSetupRow = (battleSetupRow + step + SETUP_ROWS) % SETUP_ROWS;
}

// Steps within [least, most], stopping at the ends rather than wrapping: a held arrow never jumps across.
static int stepWithin(int value, int step, int least, int most)
{
    value += step;
    return value < least ? least : value > most ? most : value;
}

void changeSetupValue(int step)
{
    int row = battleSetupRow;
    if (row < SEAT_COUNT) {
        // The seat kinds go round: off, keys, pads, computers, off again.
        int& seat = battleSetup.seats[row];
        seat = (seat + step + SEAT_KIND_COUNT) % SEAT_KIND_COUNT;
    } else if (row == SETUP_ROW_WINS) {
        battleSetup.winsToTake = stepWithin(battleSetup.winsToTake, step, WINS_LEAST, WINS_MOST);
    } else if (row == SETUP_ROW_HURRY) {
        battleSetup.hurrySeconds = stepWithin(battleSetup.hurrySeconds, step * HURRY_STEP, HURRY_LEAST, HURRY_MOST);
    } else if (row == SETUP_ROW_ARENA) {
        // 0 (each in turn), then every arena found.
        int most = arenaCount > 0 ? arenaCount : 0;
        battleSetup.arena = (battleSetup.arena + step + most + 1) % (most + 1);
    }
}

void arenaPath(char* buffer, int size, int number)
{
    snprintf(buffer, size, "./arenas/%.2d.map", number);
}

void countArenas()
{
    arenaCount = 0;
    for (;;) {
        char path[64];
        arenaPath(path, sizeof path, arenaCount + 1);
        if (access(path, R_OK) != 0)
            break;
        ++arenaCount;
    }
}
