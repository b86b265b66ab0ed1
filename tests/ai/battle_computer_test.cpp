// The computer in battle, headless on small arenas: it leaves the cells the hurry-up's walls are about to fill,
// keeps out of its own bomb's flames whatever lies beyond them, and reads the bombs that set its own off.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ai/opponent.h"
#include "clock/clock.h"
#include "support/driver.h"
#include "support/world_fixture.h"
#include "world/battle.h"
#include "world/battle_flow.h"
#include "world/world.h"

namespace {

const double DT = 1.0 / 60;

// Seat 1 is the computer on P; seat 2 a player on keys who stands still on p, walled in where nobody reaches him.
class BattleComputer : public testing::Test {
protected:
    MapFolder folder;

    void startOn(const char* arena, int strength, int hurrySeconds)
    {
        startPlay("WWW\nWPW\nWWW\n");
        folder.writeFile("arenas/01.map", arena);
        countArenas();
        battleSetup = BattleSetup{{SEAT_COMPUTER + strength, SEAT_KEYS2, SEAT_OFF, SEAT_OFF}, 3, hurrySeconds, 1};
        ConsoleCapture quiet;
        startMatch();
        resetComputer();
    }

    bool roundGoesOn() const { return screenState != SCREEN_ROUND_END && screenState != SCREEN_MATCH_END; }

    // Frames of 1/60 s while the round goes on, at most `seconds`; the computer's last intent for messages.
    void run(double seconds)
    {
        ConsoleCapture quiet;
        for (int frame = 0; frame < seconds * 60 && roundGoesOn(); ++frame) {
            runFrame(DT);
            if (player1.life < 1.0 && !dyingSince.size())
                dyingSince = computerMemories[0].intent;
        }
    }

    std::string dyingSince;  // what the computer meant when it was caught, empty while it is not
};

const char* const STRENGTH_NAMES[STRENGTH_COUNT] = {"easy", "normal", "hard"};

// The opponent on p is walled in on the edge: the hurry-up's spiral reaches him about ten falls in, and the
// computer, starting on the spiral's first cell with nothing to burn, wins only if no wall falls on it first.
TEST_F(BattleComputer, LeavesEveryCellBeforeItsWallFallsAndOutlastsWhoStaysPut)
{
    const char* const arena =
        "WWWWWWWWW\n"
        "WP      W\n"
        "W W W W W\n"
        "W       W\n"
        "W W W WWW\n"
        "W     WpW\n"
        "WWWWWWWWW\n";
    for (int strength = STRENGTH_EASY; strength < STRENGTH_COUNT; ++strength) {
        SCOPED_TRACE(STRENGTH_NAMES[strength]);
        dyingSince.clear();
        startOn(arena, strength, 3);
        run(3 + 30);
        EXPECT_TRUE(dyingSince.empty()) << "caught meaning \"" << dyingSince << "\" at " << battleScore.roundTime
                                        << " s, " << battleScore.cellsFallen << " walls down";
        EXPECT_EQ(battleScore.roundWinner, 0) << "the round went to " << battleScore.roundWinner;
        EXPECT_TRUE(battleScore.hurry);
    }
}

struct OwnBombCase {
    const char* name;
    const char* arena;
    double bombX, bombZ;
    double flameLife;      // 0.05 a cell of reach, 0.1 two, as the flames power-up grows it
    double powerUpX, powerUpZ;  // a lure beyond the bomb, on its flames' path
};

// Its own bomb goes off beside it after the start's blink: it must step out of the bomb's row and column in time
// and wait for the flames to be gone before it fetches the power-up beyond.
TEST_F(BattleComputer, NeverWalksIntoItsOwnBombsFlames)
{
    const char* const cross =
        "WWWWWWWWW\n"
        "WP      W\n"
        "W WWWWWWW\n"
        "W WWWWWWW\n"
        "W WWWWWWW\n"
        "WWWWWWWpW\n"
        "WWWWWWWWW\n";
    const OwnBombCase cases[] = {
        {"bomb ahead in the corridor, a power-up past it", cross, 2.5, 1.5, 0.1, 6.5, 1.5},
        {"bomb below in the side passage, a power-up down there", cross, 1.5, 2.5, 0.1, 1.5, 4.5},
        {"short flames ahead, a power-up just past their reach", cross, 2.5, 1.5, 0.05, 4.5, 1.5},
    };
    for (const OwnBombCase& c : cases)
        for (int strength = STRENGTH_EASY; strength < STRENGTH_COUNT; ++strength) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << STRENGTH_NAMES[strength]);
            dyingSince.clear();
            // Late hurry-up: nothing but the bomb can hurt it here.
            startOn(c.arena, strength, 300);
            run(2.2);  // past the blink, when flames hurt
            ASSERT_EQ(player1.life, 1.0);
            placeBomb(c.bombX, c.bombZ, player1.id, c.flameLife, 1.0, 4);
            addPowerUp(c.powerUpX, c.powerUpZ, KIND_BOMB_LIMIT);
            run(4.0);
            EXPECT_TRUE(dyingSince.empty()) << "caught meaning \"" << dyingSince << "\" at (" << player1.x << ", "
                                            << player1.z << ")";
            EXPECT_TRUE(bombs.empty() && flames.empty()) << "the bomb has gone off and its flames are spent";
        }
}

struct TrapCase {
    const char* name;
    const char* arena;
    // Bombs put down by hand once the start's blink is over: the computer's own, then the other player's.
    double ownX, ownZ, ownFlameLife, ownFuse;
    double otherX, otherZ, otherFlameLife, otherFuse;
};

// Bombs close in on it from two sides: the way out runs through cells that burn first, or its own bomb goes off
// with another's long before its own fuse. It must keep out of every flame until the last is spent.
TEST_F(BattleComputer, OutlastsBombsThatCloseItsWayOrSetItsOwnOff)
{
    // A corridor along the top; a side passage down from its west end, crossed by a short corridor at row 2.
    const char* const corner =
        "WWWWWWW\n"
        "WP    W\n"
        "W   WWW\n"
        "W WWWWW\n"
        "W WWWWW\n"
        "W WWWpW\n"
        "WWWWWWW\n";
    const TrapCase cases[] = {
        // The other's bomb will sweep the top corridor; its own, about to burst, sweeps row 2 across the way down
        // first: it waits for those flames to pass, then goes down before the sweep.
        {"the way down burns first, the corridor later", corner, 3.5, 2.5, 0.1, 0.4, 4.5, 1.5, 0.2, 2.2},
        // It has just dropped a bomb in the corner beside the other's, which goes off soon: its own goes with it,
        // so the way down must be taken now, not within its own fuse.
        {"its own bomb goes off with the other's", corner, 1.5, 1.5, 0.05, 3.0, 3.5, 1.5, 0.1, 0.9},
    };
    for (const TrapCase& c : cases)
        for (int strength = STRENGTH_EASY; strength < STRENGTH_COUNT; ++strength) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << STRENGTH_NAMES[strength]);
            dyingSince.clear();
            startOn(c.arena, strength, 300);
            run(2.2);
            ASSERT_EQ(player1.life, 1.0);
            placeBomb(c.ownX, c.ownZ, player1.id, c.ownFlameLife, c.ownFuse, 4);
            placeBomb(c.otherX, c.otherZ, player2.id, c.otherFlameLife, c.otherFuse, 4);
            run(5.0);
            EXPECT_TRUE(dyingSince.empty()) << "caught meaning \"" << dyingSince << "\" at (" << player1.x << ", "
                                            << player1.z << ")";
            EXPECT_TRUE(bombs.empty() && flames.empty()) << "both bombs have gone off and their flames are spent";
        }
}

}  // namespace
