/*
 * Checks the hit angle ComputeHitAngle returns for a hitting point, the player's point and the
 * player's rotation, along with the helpers that go with it: the vertical offset drawn for a play,
 * RandomInt and the squared distances. Rotations are row-major 3×3 matrices turned about the
 * vertical axis. Most checks compare float bit patterns, so rounding and the sign of zero both
 * count. The table of cases fixes exact single-precision results, including where the heading
 * snaps to exactly 90 or 270, and the sweep test covers whole turns within a tolerance.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "game/distance.h"
#include "game/hit_direction.h"
#include "game/random.h"
#include "support/game_test.h"

namespace {

using namespace F4VR_Quiverna;

// Copies three row arrays into an NiMatrix3 so each case can write its matrix row by row; row r of
// the result is r0, r1 or r2 in that order.
host::NiMatrix3 Rows(std::array<float, 3> r0, std::array<float, 3> r1, std::array<float, 3> r2) {
    host::NiMatrix3 m{};
    // Pointers to the by-value parameters let one loop walk all three rows; they stay alive until
    // the function returns, which covers the copy.
    const std::array<float, 3>* rows[] = {&r0, &r1, &r2};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m.rows[r][c] = (*rows[r])[c];
    }
    return m;
}

// A player turned by `degrees` about the vertical axis.
host::NiMatrix3 TurnedBy(double degrees) {
    // Degrees become radians before cos and sin. For 30 degrees this gives c = 0.8660254 and s =
    // 0.5, exactly the entries of kThirty.
    const auto c = static_cast<float>(std::cos(degrees * std::numbers::pi / 180.0));
    const auto s = static_cast<float>(std::sin(degrees * std::numbers::pi / 180.0));
    // Row 0 is the player's own x axis and row 1 the direction it faces, as the sweep test reads
    // them; the third row leaves the vertical axis untouched.
    return Rows({c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f});
}

const host::NiMatrix3 kIdentity = Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
const host::NiMatrix3 kThirty = Rows({0.8660254f, 0.5f, 0}, {-0.5f, 0.8660254f, 0}, {0, 0, 1});
// The two half turns differ only in the sign of the zero in M[0][2]. The cases show that this sign
// alone moves a point along -y from 0 to 180.
const host::NiMatrix3 kHalfTurn = Rows({-1, 0, +0.0f}, {0, -1, 0}, {0, 0, 1});
const host::NiMatrix3 kHalfTurnNegativeZero = Rows({-1, 0, -0.0f}, {0, -1, 0}, {0, 0, 1});
// At 88 degrees the sine is about 0.99939, and at 268 or 272 about -0.99939. All three lie beyond
// the 0.998 limit the cases probe.
const host::NiMatrix3 kEightyEight = TurnedBy(88.0);
const host::NiMatrix3 kTwoHundredSixtyEight = TurnedBy(268.0);
const host::NiMatrix3 kTwoHundredSeventyTwo = TurnedBy(272.0);

// A player turned about the vertical axis so that M[0][1] is exactly `sine`.
host::NiMatrix3 WithSine(float sine) {
    // The cosine follows from the sine so the matrix stays a rotation; a sine of 0.6 gives a
    // cosine of 0.8.
    const float c = std::sqrt(1.0f - sine * sine);
    return Rows({c, sine, 0.0f}, {-sine, c, 0.0f}, {0.0f, 0.0f, 1.0f});
}
// 0.998f lies just above the double 0.998, and the float below it just under.
const float kLimitAsFloat = 0.998f;
// nextafter toward zero gives the largest float below 0.998f, which is the first M[0][1] on the
// inner side of the limit.
const float kJustInsideTheLimit = std::nextafter(kLimitAsFloat, 0.0f);

constexpr host::NiPoint3 kOrigin{0, 0, 0};

// Comparing bit patterns demands exact equality and tells +0.0 from -0.0; EXPECT_FLOAT_EQ would
// accept values up to 4 ulps apart.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

class HitDirection : public testing_support::GameTest {};

TEST_F(HitDirection, TheAngleOfTheEdgeCasesInItsExactPrecisions) {
    struct Case {
        const char* what;
        host::NiMatrix3 rotation;
        host::NiPoint3 attacker;
        host::NiPoint3 player;
        float expected;
        float tolerance;  // 0: the very bits; else tight enough to tell 0 and 90 apart from near them
    };
    // The expectations agree with the bearing of the other point less the player's heading,
    // wrapped into [0, 360). With kThirty the heading is 30, so a point along +y (bearing about 0)
    // comes out at 330. A point level with the player in x and y gives 270, the same as one along
    // +x.
    const Case cases[] = {
        // The single-precision right angle exceeds the double one: not quite 0 and 90.
        {"identity, along +y", kIdentity, {0, 1, 0}, kOrigin, 0.0000025f, 0.0000001f},
        {"identity, along -x", kIdentity, {-1, 0, 0}, kOrigin, 90.0000076f, 0.000001f},
        {"identity, along +x", kIdentity, {1, 0, 0}, kOrigin, 270.0f, 0},
        {"identity, along -y", kIdentity, {0, -1, 0}, kOrigin, 180.0f, 0},
        {"identity, along (-1, 1)", kIdentity, {-1, 1, 0}, kOrigin, 45.0f, 0},
        {"identity, along (1, 1)", kIdentity, {1, 1, 0}, kOrigin, 315.0f, 0},
        {"identity, height does not count", kIdentity, {1, 0, 50}, {0, 0, -7}, 270.0f, 0},
        {"the attacker at the player's place", kIdentity, {5, -3, 1}, {5, -3, 9}, 270.0f, 0},
        {"thirty degrees, along row 1", kThirty, {-0.5f, 0.8660254f, 0}, kOrigin, 0.0f, 0.00001f},
        {"thirty degrees, along +y", kThirty, {0, 1, 0}, kOrigin, 330.0f, 0},
        {"half turn with +0.0, along -y", kHalfTurn, {0, -1, 0}, kOrigin, 0.0f, 0},
        {"half turn with +0.0, along +x", kHalfTurn, {1, 0, 0}, kOrigin, 90.0f, 0},
        {"half turn with -0.0, along -y", kHalfTurnNegativeZero, {0, -1, 0}, kOrigin, 180.0f, 0},
        // Past the Euler limit the heading is exactly 90: an attacker at bearing 270 is at 180.
        {"eighty-eight degrees, along +x", kEightyEight, {1, 0, 0}, kOrigin, 180.0f, 0},
        // And past the negative limit it is exactly 270, on either side of it.
        {"two hundred sixty-eight degrees, along +x", kTwoHundredSixtyEight, {1, 0, 0}, kOrigin, 0.0f, 0},
        {"two hundred sixty-eight degrees, along +y", kTwoHundredSixtyEight, {0, 1, 0}, kOrigin, 90.0f, 0},
        {"two hundred seventy-two degrees, along +x", kTwoHundredSeventyTwo, {1, 0, 0}, kOrigin, 0.0f, 0},
        {"two hundred seventy-two degrees, along -y", kTwoHundredSeventyTwo, {0, -1, 0}, kOrigin, 270.0f, 0},
        // The limit is a double: M[0][1] = 0.998f is past it, the float below is not.
        {"M[0][1] = 0.998f, along +x", WithSine(kLimitAsFloat), {1, 0, 0}, kOrigin, 180.0f, 0},
        {"M[0][1] = -0.998f, along +x", WithSine(-kLimitAsFloat), {1, 0, 0}, kOrigin, 0.0f, 0},
        {"M[0][1] just under 0.998f, along +x", WithSine(kJustInsideTheLimit), {1, 0, 0}, kOrigin, 183.62434f, 0.0001f},
        {"M[0][1] just over -0.998f, along +x", WithSine(-kJustInsideTheLimit), {1, 0, 0}, kOrigin, 356.37566f, 0.0001f},
        {"displaced player, along +x", kIdentity, {101, 20, 0}, {100, 20, 0}, 270.0f, 0},
    };
    // A case with tolerance zero must match bit for bit; any other case must fall within its
    // tolerance. The failure message names the case and, for exact cases, the angle returned.
    for (const Case& c : cases) {
        const float angle = ComputeHitAngle(c.attacker, c.player, c.rotation);
        if (c.tolerance == 0) {
            EXPECT_EQ(Bits(angle), Bits(c.expected)) << c.what << ": " << angle;
        } else {
            EXPECT_NEAR(angle, c.expected, c.tolerance) << c.what;
        }
    }
}

TEST_F(HitDirection, ZeroAlongTheHeadingAndGrowingTowardMinusXOfThePlayersFrame) {
    // Seven-degree steps visit 0, 7, …, 357. The guard drops steps within 4 of 90 or 270, so 91
    // and 273 are skipped, while 266 stays in because |sin| ≈ 0.99756 is still inside the limit.
    for (double degrees = 0; degrees < 360; degrees += 7) {
        if (std::fabs(degrees - 90) < 4 || std::fabs(degrees - 270) < 4) continue;  // past the Euler limit
        const host::NiMatrix3 m = TurnedBy(degrees);
        // Ten units along row 1 is straight ahead; ten units against row 0 points toward the
        // player's own -x, which should read 90.
        const host::NiPoint3 ahead{m.rows[1][0] * 10, m.rows[1][1] * 10, 0};
        const host::NiPoint3 toMinusX{-m.rows[0][0] * 10, -m.rows[0][1] * 10, 0};
        const float straight = ComputeHitAngle(ahead, kOrigin, m);
        // Straight ahead can land on either side of the wrap, just above 0 or just below 360.
        EXPECT_TRUE(straight < 0.001f || straight > 359.999f) << degrees << ": " << straight;
        EXPECT_NEAR(ComputeHitAngle(toMinusX, kOrigin, m), 90.0f, 0.001f) << degrees;
    }
}

TEST_F(HitDirection, LogsTheBearingNotTheAngleThenHeadingAndAttitude) {
    // With kThirty a point along +y returns 330, but the log line shows the bearing 0.000003 and a
    // heading and attitude of 30. The log therefore holds the inputs of the subtraction, not its
    // result.
    EXPECT_EQ(Bits(ComputeHitAngle({0, 1, 0}, kOrigin, kThirty)), Bits(330.0f));
    EXPECT_EQ(Log(), (std::vector<std::string>{"------------------------------------------------------",
                                               "angle :0.000003 , calcPlayerHeading :30.000000 ,playerAttitude :30.000000 "}));
}

TEST(VerticalOffset, ThousandthsFromMinusToPlusAHalf) {
    // Draws 0, 500 and 1000 map exactly to -0.5, 0 and 0.5.
    EXPECT_EQ(Bits(VerticalOffsetOfDraw(0)), Bits(-0.5f));
    EXPECT_EQ(Bits(VerticalOffsetOfDraw(500)), Bits(0.0f));
    EXPECT_EQ(Bits(VerticalOffsetOfDraw(1000)), Bits(0.5f));
    for (int i = 0; i < 2000; ++i) {
        const float offset = DrawVerticalOffset();
        ASSERT_GE(offset, -0.5f);
        ASSERT_LE(offset, 0.5f);
        // Inverting the mapping recovers the draw: an offset of 0.1 gives (0.1 + 0.5) × 1000 =
        // 600, and mapping 600 back must reproduce the same bits. Every offset drawn must
        // therefore lie on the 1001-value grid.
        const int draw = static_cast<int>(std::lround((offset + 0.5f) * 1000.0f));
        ASSERT_EQ(Bits(offset), Bits(VerticalOffsetOfDraw(draw))) << offset;
    }
}

TEST(VerticalOffset, DrawsSpreadOverTheWholeRange) {
    // 2000 draws of 1001 equally likely values: about 866 distinct ones, and some within
    // a tenth of either end; fewer than half as many, or none near an end, never happens.
    std::set<float> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(DrawVerticalOffset());
    // The bounds are loose on purpose: at least 500 distinct values, and the extremes beyond ±0.4.
    EXPECT_GT(seen.size(), 500u);
    EXPECT_LT(*seen.begin(), -0.4f);
    EXPECT_GT(*seen.rbegin(), 0.4f);
}

TEST(RandomInt, DrawsEveryValueOfTheRangeWithBothEnds) {
    // A range holding a single value returns that value.
    EXPECT_EQ(RandomInt(7, 7), 7);
    std::set<std::int32_t> seen;
    for (int i = 0; i < 500; ++i) {
        // With five values over 500 draws, the chance that any one never appears is below 5 ×
        // 0.8^500.
        const std::int32_t value = RandomInt(-2, 2);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 2);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{-2, -1, 0, 1, 2}));
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // The widest possible range, from the int32 minimum to the maximum, must still return a value
    // inside it.
    const std::int32_t wide = RandomInt(kMin, kMax);
    EXPECT_TRUE(wide >= kMin && wide <= kMax);
}

TEST(Distance, SquaredOverTheGroundOrAllThreeCoordinates) {
    const host::NiPoint3 a{1, 2, 3};
    const host::NiPoint3 b{4, 6, 100};
    // Over the ground dx = 3 and dy = 4, giving 9 + 16 = 25. The full distance adds dz = 97
    // squared, and a point measured against itself gives 0.
    EXPECT_EQ(DistanceSquaredXY(a, b), 25.0f);
    EXPECT_EQ(DistanceSquared(a, b), 25.0f + 97.0f * 97.0f);
    EXPECT_EQ(DistanceSquaredXY(a, a), 0.0f);
}

}  // namespace
