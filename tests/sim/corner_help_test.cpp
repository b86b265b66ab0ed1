// Corner help: a player off a corridor's centre line slides into it in battle or with the setting on, and
// walks as written without it.
#include <gtest/gtest.h>

#include <cmath>

#include "input/keys.h"
#include "support/driver.h"
#include "world/battle.h"
#include "world/world.h"

namespace {

// A corridor along row 1 with a side corridor going down from column 3.
const char* const JUNCTION = "WWWWWWW\nWP    W\nWWW WWW\nWWW WWW\nWWWWWWW\n";

// Players 1 and 2 in a round that goes on (one alone would have won it); player 2 out of the way.
void twoStanding()
{
    for (int seat = 0; seat < 2; ++seat) {
        battleScore.standing[seat] = true;
        battleSeats[seat] = &seatActor(seat);
    }
    player2.x = player2.z = 1.5;
    player2.life = 1.0;
}

struct Case {
    const char* name;
    bool battle, setting;
    double offset;  // how far player 1 stands from the side corridor's centre line (column 3.5)
    bool entersSideCorridor;
};

TEST(CornerHelp, SlidesIntoACorridorFromUpToHalfACellOffItsLineOnlyWhereItIsOn)
{
    const Case cases[] = {
        {"written, on the line", false, false, 0.0, true},
        {"written, 0.2 off", false, false, 0.2, true},
        {"written, 0.4 off", false, false, 0.4, false},
        {"written, 0.4 off the other side", false, false, -0.4, false},
        {"written with the setting, 0.4 off", false, true, 0.4, true},
        {"written with the setting, 0.45 off the other side", false, true, -0.45, true},
        {"battle, 0.4 off", true, false, 0.4, true},
        {"battle, 0.49 off the other side", true, false, -0.49, true},
        {"battle, 0.6 off: the next cell's line, where a wall stands below", true, false, 0.6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startPlay(JUNCTION);
        battleMode = c.battle;
        cornerHelp = c.setting;
        if (c.battle)
            twoStanding();
        player1.life = 1.0;
        player1.x = 3.5 + c.offset;
        holdSpecial(KEY_DOWN);
        runFrames(30, 1.0 / 60.0);
        releaseSpecial(KEY_DOWN);
        EXPECT_EQ(player1.z > 2.0, c.entersSideCorridor) << player1.x << "," << player1.z;
        if (c.entersSideCorridor)
            EXPECT_LT(std::fabs(player1.x - 3.5), 0.35) << "he walks down the corridor";
        else
            EXPECT_EQ(player1.x, 3.5 + c.offset) << "without help he stands still against the corner";
        EXPECT_EQ(player1.angle, 180.0) << "he faces the way he asked to walk";
        battleMode = false;
        cornerHelp = false;
        battleScore.standing[0] = false;
    }
}

TEST(CornerHelp, NeverSlidesTowardsAWallAhead)
{
    startPlay(JUNCTION);
    battleMode = true;
    twoStanding();
    player1.life = 1.0;
    player1.x = 2.3;
    holdSpecial(KEY_DOWN);
    runFrames(30, 1.0 / 60.0);
    releaseSpecial(KEY_DOWN);
    EXPECT_EQ(player1.x, 2.3);
    EXPECT_EQ(player1.z, 1.5);
    battleMode = false;
    battleScore.standing[0] = false;
}

}  // namespace
