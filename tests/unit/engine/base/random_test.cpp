/*
 * Checks the random generator in two ways: hard limits that each draw must respect, and averages
 * or shares over many draws that show whether the values are evenly spread. The generator's state
 * is shared by the process, so the fixture seeds it before each test. With a fixed seed the
 * statistical checks give the same result on each run. Other tests cover reseeding and saving and
 * restoring the state.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::InitState(12345); }
    // Large enough for the tolerances used here: a share of 1/3 over 30,000 draws has a standard
    // error of about 0.003, well inside the allowed 0.02.
    static constexpr int Draws = 30000;
};

// The first bound can be drawn and the second cannot, whichever is larger; equal bounds give that
// one value.
struct IntRangeCase {
    int a, b;
    std::set<int> allowed;
};

TEST_F(RandomTest, IntegerRangesHitExactlyTheirValues) {
    const IntRangeCase cases[] = {
        {0, 3, {0, 1, 2}},  // upper bound excluded
        {3, 0, {1, 2, 3}},  // reversed: lower bound excluded
        {5, 5, {5}},       {-5, -2, {-5, -4, -3}}, {-1, 1, {-1, 0}}, {0, 1, {0}}, {1, 0, {1}},
    };
    for (const IntRangeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Range(" << c.a << ", " << c.b << ")");
        std::set<int> seen;
        // With at most three values to hit, 2,000 even draws practically never miss one, so a
        // missing value means it cannot be reached.
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(c.a, c.b);
            ASSERT_TRUE(c.allowed.count(v)) << v;
            seen.insert(v);
        }
        EXPECT_EQ(seen, c.allowed);  // every value is reachable
    }
}

TEST_F(RandomTest, ExtremeIntegerRangesStayInBounds) {
    for (int i = 0; i < 1000; ++i) {
        // The distance between these bounds is 2^32 - 1, which does not fit in an int.
        const int full = Random::Range(INT_MIN, INT_MAX);
        EXPECT_LT(full, INT_MAX);
        EXPECT_GT(Random::Range(INT_MAX, INT_MIN), INT_MIN);
        // The excluded second bound leaves INT_MAX as the only possible result.
        EXPECT_EQ(Random::Range(INT_MAX, INT_MAX - 1), INT_MAX);
    }
}

TEST_F(RandomTest, IntegerRangesAreUnbiased) {
    // With a span of 3 * 2^30, taking the raw 32 bits modulo the span would make the lowest
    // third twice as likely as the rest.
    const int low = INT_MIN;
    // Worked out in 64 bits because 3 * 2^30 is too large for an int; the sum, 2^30, fits again.
    const int high = static_cast<int>(static_cast<long long>(INT_MIN) + 3LL * (1LL << 30));
    int lowestThird = 0;
    for (int i = 0; i < Draws; ++i) {
        if (Random::Range(low, high) < low + (1 << 30)) {
            ++lowestThird;
        }
    }
    // A plain modulo would put about half of the draws here instead of a third, since two of the
    // four blocks of 2^30 raw values would land in the lowest third.
    EXPECT_NEAR(lowestThird / double(Draws), 1.0 / 3.0, 0.02);

    int counts[3] = {0, 0, 0};
    for (int i = 0; i < Draws; ++i) {
        ++counts[Random::Range(0, 3)];
    }
    for (int n : counts) {
        EXPECT_NEAR(n / double(Draws), 1.0 / 3.0, 0.02);
    }
}

TEST_F(RandomTest, FloatValuesStayInTheirClosedRange) {
    double sum = 0;
    for (int i = 0; i < Draws; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        const float r = Random::Range(2.0f, -3.0f);  // reversed bounds are fine
        ASSERT_GE(r, -3.0f);
        ASSERT_LE(r, 2.0f);
    }
    EXPECT_NEAR(sum / Draws, 0.5, 0.01);
    EXPECT_EQ(Random::Range(4.25f, 4.25f), 4.25f);
}

TEST_F(RandomTest, SameSeedGivesTheSameSequence) {
    // Mixes float and integer draws, so that both kinds must repeat in step with each other.
    auto draw = [] {
        std::vector<float> values;
        for (int i = 0; i < 50; ++i) {
            values.push_back(Random::Value());
            values.push_back(static_cast<float>(Random::Range(0, 1000)));
        }
        return values;
    };
    Random::InitState(7);
    const auto first = draw();
    Random::InitState(7);
    EXPECT_EQ(draw(), first);
    Random::InitState(8);
    EXPECT_NE(draw(), first);
}

TEST_F(RandomTest, SavedStateReplaysTheDraws) {
    // Moves the generator on first, so the saved state is one from the middle of a sequence and
    // not the freshly seeded one.
    Random::Value();
    const Random::State saved = Random::GetState();
    const std::uint32_t a = Random::NextUInt();
    const std::uint32_t b = Random::NextUInt();
    Random::SetState(saved);
    EXPECT_EQ(Random::NextUInt(), a);
    EXPECT_EQ(Random::NextUInt(), b);
}

TEST_F(RandomTest, AllZeroStateDoesNotLockTheGenerator) {
    // A generator that only shifts and xors its state would stay at zero forever from here. Ten
    // different values show that it moves on.
    Random::SetState(Random::State{});
    std::set<std::uint32_t> values;
    for (int i = 0; i < 10; ++i) {
        values.insert(Random::NextUInt());
    }
    EXPECT_EQ(values.size(), 10u);
}

TEST_F(RandomTest, InsideUnitSphereFillsTheVolume) {
    int innerHalf = 0;
    for (int i = 0; i < Draws; ++i) {
        const Vector3 p = Random::InsideUnitSphere();
        const float r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // The small allowance is for rounding in the square root and the squares.
        ASSERT_LE(r, 1.0f + 1e-6f);
        innerHalf += r < 0.5f;
    }
    // Uniform in volume: a ball of half the radius holds an eighth of the points.
    EXPECT_NEAR(innerHalf / double(Draws), 1.0 / 8.0, 0.01);
}

TEST_F(RandomTest, OnUnitSphereIsAUniformDirection) {
    int upperCap = 0;
    double sx = 0, sy = 0, sz = 0;
    for (int i = 0; i < Draws; ++i) {
        const Vector3 p = Random::OnUnitSphere();
        ASSERT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1.0, 1e-5);
        // Choosing the angle from the y axis evenly, instead of the area, would crowd points at
        // the poles and put a third of them in this cap.
        upperCap += p.y > 0.5f;
        sx += p.x;
        sy += p.y;
        sz += p.z;
    }
    // A cap above height 0.5 covers a quarter of the sphere's area.
    EXPECT_NEAR(upperCap / double(Draws), 0.25, 0.015);
    // Opposite directions must cancel out, so the mean of each coordinate is close to zero.
    EXPECT_NEAR(sx / Draws, 0.0, 0.02);
    EXPECT_NEAR(sy / Draws, 0.0, 0.02);
    EXPECT_NEAR(sz / Draws, 0.0, 0.02);
}

TEST_F(RandomTest, InsideUnitCircleFillsTheDisk) {
    int innerHalf = 0;
    int rightHalf = 0;
    for (int i = 0; i < Draws; ++i) {
        const Vector2 p = Random::InsideUnitCircle();
        const float r = std::sqrt(p.x * p.x + p.y * p.y);
        ASSERT_LE(r, 1.0f + 1e-6f);
        innerHalf += r < 0.5f;
        rightHalf += p.x > 0;
    }
    // Half the radius covers a quarter of the area. Drawing the radius evenly would put half of
    // the points there and crowd the centre.
    EXPECT_NEAR(innerHalf / double(Draws), 0.25, 0.015);
    EXPECT_NEAR(rightHalf / double(Draws), 0.5, 0.015);
}

}  // namespace
