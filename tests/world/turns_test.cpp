// The rules' sine and cosine: correctly rounded on the flames' directions, close everywhere, and the same
// values the desktop's C library gives where that library rounds correctly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "world/turns.h"

namespace {

uint64_t bitsOf(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

TEST(RuleTurns, FlameDirectionsAreTheCorrectlyRoundedOnes)
{
    // long double carries eleven more bits, enough to tell which neighbour is nearer on these angles.
    for (int n : {1, 4, 20}) {
        forEachFlameAngle(n, [n](double angle) {
            EXPECT_EQ(bitsOf(ruleCos(angle)), bitsOf((double)cosl(angle))) << n << " flames, angle " << angle;
            EXPECT_EQ(bitsOf(ruleSin(angle)), bitsOf((double)sinl(angle))) << n << " flames, angle " << angle;
        });
    }
}

// One sequence of angles for the flame pass and for whoever foresees it: n angles for the counts bombs use,
// in the order the pass makes its flames, and one for a count below one (never an endless loop).
TEST(RuleTurns, FlameAnglesComeOnceEachInTheirOrder)
{
    const struct {
        int flameCount;
        int angles;
    } cases[] = {{4, 4}, {20, 20}, {1, 1}, {0, 1}, {-3, 1}};
    for (const auto& c : cases) {
        std::vector<double> angles;
        forEachFlameAngle(c.flameCount, [&](double angle) { angles.push_back(angle); });
        ASSERT_EQ((int)angles.size(), c.angles) << c.flameCount << " flames";
        EXPECT_EQ(angles[0], 0.0);
        for (size_t i = 1; i < angles.size(); ++i)
            EXPECT_NEAR(angles[i] - angles[i - 1], 6.283185307179586 / c.flameCount, 1e-12) << c.flameCount << " flames, " << i;
    }
}

// Where the browser's C library is a bit off: a super bomb's flame at 0.6 of a turn, whose cosine is
// -0.80901699437494751048..., nearer the first double below than the second.
TEST(RuleTurns, SuperBombFlameAtThreeFifthsOfATurn)
{
    double angle = 0x1.e28c731eb695p+1;
    EXPECT_EQ(ruleCos(angle), -0x1.9e3779b97f4a9p-1);
}

TEST(RuleTurns, WithinOneUnitInTheLastPlaceOverSeveralTurns)
{
    for (double x = -20.0; x < 20.0; x += 0.0013) {
        long double s = sinl(x), c = cosl(x);
        EXPECT_LE(std::fabs((long double)ruleSin(x) - s), std::fabs(std::nextafter((double)s, 2.0) - (double)s)) << x;
        EXPECT_LE(std::fabs((long double)ruleCos(x) - c), std::fabs(std::nextafter((double)c, 2.0) - (double)c)) << x;
    }
}

TEST(RuleTurns, QuartersOfATurnAndRepeatedAsks)
{
    EXPECT_EQ(ruleSin(0.0), 0.0);
    EXPECT_EQ(ruleCos(0.0), 1.0);
    // The nearest double to pi/2 falls short of it by about 6.1e-17, which is its cosine.
    EXPECT_EQ(ruleCos(1.5707963267948966), 6.123233995736766e-17);
    EXPECT_EQ(ruleSin(1.5707963267948966), 1.0);
    // Answers kept for an angle come back the same, whichever was asked first.
    double a = ruleSin(2.5), b = ruleCos(2.5);
    EXPECT_EQ(ruleCos(2.5), b);
    EXPECT_EQ(ruleSin(2.5), a);
}

}  // namespace
