// Battle round: the dead leave, the last one standing wins, and from the hurry-up on walls fall in a spiral.
#include "sim/battle_round.h"

#include <cmath>
#include <cstdio>

#include "ai/opponent.h"
#include "clock/clock.h"
#include "sound/samples.h"
#include "sound/sound.h"
#include "world/battle.h"
#include "world/battle_flow.h"
#include "world/cells.h"
#include "world/world.h"

bool spiralCell(int index, int left, int top, int right, int bottom, int* column, int* row)
{
    // Ring by ring: each ring's cells, top row, right column, bottom row, left column.
    while (left <= right && top <= bottom) {
        int width = right - left + 1, height = bottom - top + 1;
        int ring = (width == 1 || height == 1) ? width * height : 2 * (width + height) - 4;
        if (index < ring) {
            if (index < width) {
                *column = left + index;
                *row = top;
            } else if (index < width + height - 1) {
                *column = right;
                *row = top + index - width + 1;
            } else if (index < 2 * width + height - 2) {
                *column = right - (index - width - height + 2);
                *row = bottom;
            } else {
                *column = left;
                *row = bottom - (index - 2 * width - height + 3);
            }
            return true;
        }
        index -= ring;
        ++left;
        ++top;
        --right;
        --bottom;
    }
    return false;
}

struct Box {
    int left, top, right, bottom;
};

// The arena's inside: the box of its walls without the outer ring.
static Box insideBox()
{
    Box box = {1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (const Wall* wall : walls) {
        int column = (int)std::floor(wall->x), row = (int)std::floor(wall->z);
        box.left = column < box.left ? column : box.left;
        box.top = row < box.top ? row : box.top;
        box.right = column > box.right ? column : box.right;
        box.bottom = row > box.bottom ? row : box.bottom;
    }
    return {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
}

static bool inCell(double x, double z, int column, int row)
{
    return (int)std::floor(x) == column && (int)std::floor(z) == row;
}

static bool wallOn(int column, int row)
{
    for (const Wall* wall : walls)
        if (inCell(wall->x, wall->z, column, row))
            return true;
    return false;
}

// A wall falls on the cell: what lay there is gone, and a player standing there dies.
static void fall(int column, int row)
{
    for (auto it = blocks.begin(); it != blocks.end();) {
        if (inCell((*it)->x, (*it)->z, column, row)) {
            forgetBlock(*it);
            delete *it;
            it = blocks.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = bombs.begin(); it != bombs.end();) {
        if (inCell((*it)->x, (*it)->z, column, row)) {
            delete *it;
            it = bombs.erase(it);
        } else {
            ++it;
        }
    }
    if (bombs.empty())
        soundSetPaused(CHANNEL_FUSE, true);
    for (auto it = powerUps.begin(); it != powerUps.end();) {
        if (inCell((*it)->x, (*it)->z, column, row)) {
            delete *it;
            it = powerUps.erase(it);
        } else {
            ++it;
        }
    }
    Actor* players[SEAT_COUNT];
    int count = playersInPlay(players);
    for (int i = 0; i < count; ++i) {
        Actor& player = *players[i];
        // Nothing stops a falling wall, not even GOD; a player already dying goes on dying.
        if (player.life >= 1.0 && inCell(player.x, player.z, column, row)) {
            player.life = 1.0 - frameDelta;
            soundPlay(CHANNEL_HURT, seatOf(player) % 2 ? die2Sound : die1Sound);
        }
    }
    addWall(column + 0.5, row + 0.5);
    battleScore.cellsFallen += 1;
}

static int openCells(const Box& box)
{
    int open = 0;
    for (int row = box.top; row <= box.bottom; ++row)
        for (int column = box.left; column <= box.right; ++column)
            open += !wallOn(column, row);
    return open;
}

static void hurryUp()
{
    BattleScore& score = battleScore;
    if (!score.hurry) {
        if (score.roundTime < battleSetup.hurrySeconds)
            return;
        score.hurry = true;
        int open = openCells(insideBox());
        score.fallInterval = HURRY_FALL_SECONDS / (open > 0 ? open : 1);
        printf("Hurry up!\n");
        soundPlay(CHANNEL_HURRY, hurrySound);
    }
    Box box = insideBox();
    // Cells that were walls from the start cost no time: the spiral goes straight on to the next.
    for (;;) {
        int column, row;
        if (!spiralCell(score.spiralIndex, box.left, box.top, box.right, box.bottom, &column, &row))
            return;
        if (wallOn(column, row)) {
            score.spiralIndex += 1;
            continue;
        }
        double due = battleSetup.hurrySeconds + (score.cellsFallen + 1) * score.fallInterval;
        if (score.roundTime < due)
            return;
        score.spiralIndex += 1;
        fall(column, row);
    }
}

// A dead player's bombs go off at once, his detonator's too, as a player's do in the written modes.
static void leaveRound(int seat)
{
    battleScore.standing[seat] = false;
    // The drawing shows the seats that have an actor: the dead one is gone from the arena.
    battleSeats[seat] = nullptr;
    Actor& player = seatActor(seat);
    player.lives = 0;
    player.moveBits = 0;
    for (Bomb* bomb : bombs)
        if (bomb->owner == player.id)
            bomb->fuse = 0.0;
    printf("Player %d is out\n", seat + 1);
}

void battleRoundStep()
{
    if (screenState == SCREEN_ROUND_END || screenState == SCREEN_MATCH_END)
        return;
    battleScore.roundTime += frameDelta;
    for (int seat = 0; seat < SEAT_COUNT; ++seat)
        if (battleScore.standing[seat] && seatActor(seat).life < 0.0)
            leaveRound(seat);
    hurryUp();
    // Decided once nobody is dying and at most one player is unhurt: he wins, or nobody does.
    int unhurt = 0, dying = 0, winner = -1;
    for (int seat = 0; seat < SEAT_COUNT; ++seat) {
        if (!battleScore.standing[seat])
            continue;
        if (seatActor(seat).life >= 1.0) {
            unhurt += 1;
            winner = seat;
        } else {
            dying += 1;
        }
    }
    if (dying == 0 && unhurt <= 1)
        finishRound(unhurt == 1 ? winner : -1);
}

void roundScreenStep()
{
    // Space may have begun the next round in this very step.
    if (!betweenRounds())
        return;
    // The players stand still under the scores.
    soundSetPaused(CHANNEL_WALK1, true);
    soundSetPaused(CHANNEL_WALK2, true);
    battleScore.screenTime += frameDelta;
    // A hair under the whole, so that the sum of exact sixtieths is not a step late for its rounding.
    if (battleScore.screenTime >= ROUND_SCREEN_SECONDS - 1e-9) {
        nextRound();
        resetComputer();
    }
}
