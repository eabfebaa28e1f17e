/*
 * Fixes the exact results of the scalar helpers at the points where implementations tend to
 * differ: rounding ties, values outside the int range, reversed or equal bounds, wrap-around at
 * 360 degrees and signed zero. Most checks use exact equality, since callers can depend on the
 * precise value. Wrapped angles and headings get a small tolerance instead. The cases are
 * independent of each other and share no state.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "platform/math.h"

namespace {

TEST(Rounding, TiesGoToEven) {
    struct Case {
        float in;
        float out;
    };
    // The literal 2.4999999f is stored as 2.5, the nearest float, so it is a tie too and goes to
    // 2. The literal 2.5000002f is stored as the next float above and goes to 3.
    const Case cases[] = {{0.5f, 0.0f},   {1.5f, 2.0f},       {2.5f, 2.0f},
                          {3.5f, 4.0f},   {-0.5f, -0.0f},     {-1.5f, -2.0f},
                          {-2.5f, -2.0f}, {2.4999999f, 2.0f}, {2.5000002f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::Round(c.in), c.out);
        // Equality treats 0 and -0 as the same, so the sign of a zero result needs its own check.
        EXPECT_EQ(std::signbit(Mathf::Round(c.in)), std::signbit(c.out));
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out));
    }
}

TEST(Rounding, Float32ProductsLandOnExactTies) {
    // Each product is exactly k + 0.5 in float32, although the double product is not.
    const float tenth = 0.1f, point35 = 0.35f, onePoint15 = 1.15f, point7 = 0.7f;
    // The float 0.1 is slightly above a tenth, so the exact product lies just over 2.5 and would
    // round to 3. In float32 it becomes 2.5 and the tie goes to 2.
    EXPECT_EQ(Mathf::RoundToInt(tenth * 25), 2);
    // Here the exact product is just under 3.5 and would round to 3, but float32 makes it a tie
    // that goes to 4.
    EXPECT_EQ(Mathf::RoundToInt(point35 * 10), 4);
    EXPECT_EQ(Mathf::RoundToInt(onePoint15 * 10), 12);
    EXPECT_EQ(Mathf::RoundToInt(point7 * 5), 4);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(-1.5f), -2);
}

TEST(Rounding, FloorAndCeilDoNotTruncate) {
    // Truncation would give 0 here, because it moves towards zero and not down.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::FloorToInt(2.999f), 2);
    EXPECT_EQ(Mathf::CeilToInt(2.001f), 3);
    EXPECT_EQ(Mathf::FloorToInt(-3.0f), -3);
    // Values no int can hold give INT_MIN, never undefined behaviour.
    EXPECT_EQ(Mathf::FloorToInt(3e9f), INT_MIN);
    // NaN shares the result for values out of range, so callers can't tell the two apart by it.
    EXPECT_EQ(Mathf::RoundToInt(NAN), INT_MIN);
    EXPECT_EQ(Mathf::CeilToInt(-3e9f), INT_MIN);
}

TEST(ScalarMath, ClampChecksLowerBoundFirst) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 10.0f), 5.0f);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 10.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(11.0f, 0.0f, 10.0f), 10.0f);
    // Reversed bounds are not swapped.
    EXPECT_EQ(Mathf::Clamp(5.0f, 10.0f, 0.0f), 10.0f);
    // 20 isn't below the first bound, 10, so the second check applies and returns 0. With reversed
    // bounds the result depends on which check runs first.
    EXPECT_EQ(Mathf::Clamp(20.0f, 10.0f, 0.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(5, 10, 0), 10);
    EXPECT_EQ(Mathf::Clamp(-3, -2, 2), -2);
}

TEST(ScalarMath, LerpFamily) {
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 0.25f), 2.5f);
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    // Equal bounds would mean dividing by zero, and the result is defined as 0.
    EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // The curve is t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625, and a tenfold range gives 1.5625.
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 3.0f), 10.0f);
}

TEST(ScalarMath, WrappingAndAngles) {
    struct Case {
        const char* what;
        float got;
        float expected;
    };
    // PingPong(-1, 3) first wraps -1 to 5 over a period of 6, then folds back to 1. DeltaAngle
    // gives 180, not -180, for a half turn either way. LerpAngle doesn't wrap its result: 350 plus
    // half of 20 stays 360.
    const Case cases[] = {
        {"Repeat(-1, 3)", Mathf::Repeat(-1.0f, 3.0f), 2.0f},
        {"Repeat(7, 3)", Mathf::Repeat(7.0f, 3.0f), 1.0f},
        {"Repeat(3, 3)", Mathf::Repeat(3.0f, 3.0f), 0.0f},
        {"PingPong(4, 3)", Mathf::PingPong(4.0f, 3.0f), 2.0f},
        {"PingPong(7, 3)", Mathf::PingPong(7.0f, 3.0f), 1.0f},
        {"PingPong(-1, 3)", Mathf::PingPong(-1.0f, 3.0f), 1.0f},
        {"DeltaAngle(350, 10)", Mathf::DeltaAngle(350.0f, 10.0f), 20.0f},
        {"DeltaAngle(10, 350)", Mathf::DeltaAngle(10.0f, 350.0f), -20.0f},
        {"DeltaAngle(0, -180)", Mathf::DeltaAngle(0.0f, -180.0f), 180.0f},
        {"DeltaAngle(0, 180)", Mathf::DeltaAngle(0.0f, 180.0f), 180.0f},
        {"DeltaAngle(0, 720 + 90)", Mathf::DeltaAngle(0.0f, 810.0f), 90.0f},
        {"LerpAngle(350, 10, 0.5)", Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
        {"LerpAngle(10, 350, 0.5)", Mathf::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f},
        {"LerpAngle(0, 90, 2)", Mathf::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f},
        {"MoveTowardsAngle(350, 10, 5)", Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f},
        {"MoveTowardsAngle(350, 10, 30)", Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f},
        {"MoveTowardsAngle(10, 350, 5)", Mathf::MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.got, c.expected, 1e-5f) << c.what;
    }
}

TEST(ScalarMath, MoveTowardsStopsExactlyOnTarget) {
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(10.0f, 0.0f, 3.0f), 7.0f);
    // A negative step moves away from the target, so the value goes from 0 to -3.
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, -3.0f), -3.0f);
}

TEST(ScalarMath, SignAndApproximately) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // The tolerance grows with the size of the values: this gap is over 0.0001, while at 1 a gap
    // of 0.00001 is already too much. Next to zero a tiny fixed margin remains, as the last two
    // checks show.
    EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-45f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-40f));
}

TEST(ScalarMath, HeadingComesFromAtan2OfXOverZ) {
    struct Case {
        Vector3 direction;
        float yaw;
    };
    const Case cases[] = {{{0, 0, 1}, 0.0f},
                          {{1, 0, 1}, 45.0f},
                          {{1, 0, 0}, 90.0f},
                          {{-1, 0, 0}, -90.0f},
                          {{0, 0, -1}, 180.0f}};
    for (const Case& c : cases) {
        // Passing x before z measures the angle from +z towards +x, so (1, 0, 1) gives 45. Left
        // comes out as -90, not the 270 that reading back Euler angles would give.
        EXPECT_NEAR(Mathf::Atan2(c.direction.x, c.direction.z) * Mathf::Rad2Deg, c.yaw, 1e-4f)
            << c.direction.x << ", " << c.direction.z;
    }
}

}  // namespace
