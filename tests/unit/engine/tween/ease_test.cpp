// Easing curves: end points, known values, and the symmetries that tie each in/out/in-out family
// together (a wrong sign or power in one member breaks them).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/tween.h"

namespace {

// Kept by hand: a curve added to the enum gets its end points checked only once it is listed here.
const Ease kAllEases[] = {
    Ease::Linear,     Ease::InQuad,     Ease::OutQuad,    Ease::InOutQuad, Ease::InCubic,
    Ease::OutCubic,   Ease::InOutCubic, Ease::InQuart,    Ease::OutQuart,  Ease::InOutQuart,
    Ease::InQuint,    Ease::OutQuint,   Ease::InOutQuint, Ease::InSine,    Ease::OutSine,
    Ease::InOutSine,  Ease::InExpo,     Ease::OutExpo,    Ease::InCirc,    Ease::OutCirc,
    Ease::InBack,     Ease::OutBack,    Ease::InOutBack,  Ease::InBounce,  Ease::OutBounce,
    Ease::OutElastic,
};

// A duration of 2 rather than 1 shows that the end point is judged by elapsed time over duration.
// A zero duration counts as already finished and must give exactly 1, with no division of zero by
// zero.
TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const Ease ease : kAllEases) {
        EXPECT_NEAR(EaseValue(ease, 0.0f, 2.0f), 0.0f, 1e-6f) << static_cast<int>(ease);
        EXPECT_NEAR(EaseValue(ease, 2.0f, 2.0f), 1.0f, 1e-6f) << static_cast<int>(ease);
        EXPECT_EQ(EaseValue(ease, 0.0f, 0.0f), 1.0f) << "zero duration, " << static_cast<int>(ease);
    }
}

TEST(EaseTest, KnownValues) {
    // With a duration of 1, the elapsed time s is also the fraction of the leg.
    struct Known {
        Ease ease;
        float s;
        float expected;
    };
    // The values follow from the curve formulas. For example InCirc at 0.6 is 1 - sqrt(1 - 0.36) =
    // 0.2, InExpo at 0.5 is 2^-5 = 0.03125, and InBack at 0.5 is 0.25 * (2.70158 * 0.5 - 1.70158)
    // = -0.0876975. OutBounce is sampled at three points because its arcs use different offsets.
    const Known cases[] = {
        {Ease::OutQuad, 0.25f, 0.4375f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.75f, 0.9375f},      {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},          {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},       {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},      {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},     {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutCubic, 0.75f, 0.9375f},   {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710677f},   {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},       {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.6f, 0.2f},           {Ease::OutCirc, 0.4f, 0.8f},
        {Ease::InBack, 0.5f, -0.0876975f},    {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::OutBounce, 0.8f, 0.94f},
        {Ease::OutBounce, 0.95f, 0.9845313f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutElastic, 0.1f, 1.8461398f}, {Ease::OutElastic, 0.25f, 0.7008444f},
        {Ease::OutElastic, 0.5f, 0.9783663f},
    };
    for (const Known& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.s, 1.0f), c.expected, 2e-5f)
            << static_cast<int>(c.ease) << " at " << c.s;
        // Only the fraction of the leg matters, not its length.
        EXPECT_NEAR(EaseValue(c.ease, c.s * 4.0f, 4.0f), c.expected, 2e-5f)
            << static_cast<int>(c.ease) << " at " << c.s << " of 4 s";
    }
}

// The name becomes part of the generated test name, so it must be unique and made of characters
// GoogleTest accepts there.
struct Family {
    const char* name;
    Ease in;
    Ease out;
    Ease inOut;  // Linear when the family has none
};

class EaseFamilyTest : public ::testing::TestWithParam<Family> {};

// Checks relations between curves instead of fixed numbers, at 21 points including both ends. For
// Quad at s = 0.25 the mirror is 1 - 0.75^2 = 0.4375.
TEST_P(EaseFamilyTest, OutMirrorsInAndInOutJoinsBothHalves) {
    const Family& f = GetParam();
    for (int i = 0; i <= 20; ++i) {
        const float s = static_cast<float>(i) / 20.0f;
        EXPECT_NEAR(EaseValue(f.out, s, 1.0f), 1.0f - EaseValue(f.in, 1.0f - s, 1.0f), 1e-5f)
            << "s = " << s;
        // Linear stands for a missing in-out curve, so just the mirror check applies.
        if (f.inOut == Ease::Linear)
            continue;
        // Each half runs a full curve at double speed and half height. For Cubic at s = 0.75 this
        // is 0.5 + 0.5 * 0.875 = 0.9375, the same number as in the known values.
        const float expected = s < 0.5f ? 0.5f * EaseValue(f.in, 2.0f * s, 1.0f)
                                        : 0.5f + 0.5f * EaseValue(f.out, 2.0f * s - 1.0f, 1.0f);
        EXPECT_NEAR(EaseValue(f.inOut, s, 1.0f), expected, 1e-5f) << "in-out at s = " << s;
    }
}

// Back is not listed because its in-out curve uses a larger overshoot than its in and out curves,
// so the two halves would not join as the test expects.
INSTANTIATE_TEST_SUITE_P(
    Families, EaseFamilyTest,
    ::testing::Values(Family{"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
                      Family{"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
                      Family{"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
                      Family{"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
                      Family{"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine},
                      Family{"Circ", Ease::InCirc, Ease::OutCirc, Ease::Linear},
                      Family{"Bounce", Ease::InBounce, Ease::OutBounce, Ease::Linear}),
    [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

// Joining plain InBack halves would give 0.5 * -0.0876975, about -0.0438, so the expected value
// tells the two overshoots apart.
TEST(EaseTest, InOutBackUsesTheLargerOvershoot) {
    // At s = 0.25: 0.5 * (0.5^2 * ((o' + 1) * 0.5 - o')) with o' = 1.70158 * 1.525.
    EXPECT_NEAR(EaseValue(Ease::InOutBack, 0.25f, 1.0f), -0.0996818f, 1e-5f);
    // The second half is the point mirror of the first: 1 - (-0.0996818).
    EXPECT_NEAR(EaseValue(Ease::InOutBack, 0.75f, 1.0f), 1.0996818f, 1e-5f);
}

TEST(EaseTest, OvershootingCurvesLeaveTheUnitRange) {
    // Both start at the opposite end of the unit range, so the first sample already replaces them.
    float lowest = 1;
    float highest = 0;
    for (int i = 0; i <= 100; ++i) {
        const float s = static_cast<float>(i) / 100.0f;
        lowest = std::min(lowest, EaseValue(Ease::InBack, s, 1.0f));
        highest = std::max(highest, EaseValue(Ease::OutElastic, s, 1.0f));
    }
    // InBack is lowest near s = 0.42, at about -0.1. Its value at 0.5 would not pass this limit,
    // so the fine sampling matters.
    EXPECT_LT(lowest, -0.09f);
    EXPECT_GT(highest, 1.5f);
}

}  // namespace
