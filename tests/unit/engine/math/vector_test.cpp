/*
 * Checks the vector helpers on small inputs whose results can be worked out by hand. Exact
 * comparison is used mostly where the floats come out whole, and Near with a tolerance where a
 * division, root or rotation rounds. The edge cases fix what happens for zero vectors, NaN,
 * opposite directions and negative steps.
 */
#include <gtest/gtest.h>

#include "platform/math.h"
#include "unit/engine/math/near.h"

namespace {

// Right, up and forward form a cycle in which the product of two neighbours gives the next axis.
// Swapping the operands would flip the sign.
TEST(VectorBasics, CrossProductIsLeftHanded) {
    EXPECT_EQ(Vec3::Cross(Vec3::Forward, Vec3::Right), Vec3::Up);
    EXPECT_EQ(Vec3::Cross(Vec3::Right, Vec3::Up), Vec3::Forward);
    EXPECT_EQ(Vec3::Cross(Vec3::Up, Vec3::Forward), Vec3::Right);
    EXPECT_EQ(Vec3::Cross(Vec3::Right, Vec3::Right), Vec3::Zero);
}

TEST(VectorBasics, TinyVectorsNormaliseToZero) {
    EXPECT_TRUE(Near(Vec3::Normalize({3, 0, 4}), {0.6f, 0, 0.8f}, 1e-7f));
    // The cut-off for "too short to have a direction" lies between the lengths 1e-6 and 2e-5 used
    // here.
    EXPECT_EQ(Vec3::Normalize({1e-6f, 0, 0}), Vec3::Zero);
    EXPECT_EQ(Vec3::Normalize(Vec3::Zero), Vec3::Zero);
    EXPECT_TRUE(Near(Vec3::Normalize({2e-5f, 0, 0}), {1, 0, 0}, 1e-6f));
}

TEST(VectorBasics, EqualityToleratesOneHundredThousandth) {
    EXPECT_TRUE(Vec3::Equal({1, 2, 3}, {1, 2, 3.000009f}));
    EXPECT_FALSE(Vec3::Equal({1, 2, 3}, {1, 2, 3.00002f}));
    // A comparison with NaN is false, so a vector holding one does not even equal itself.
    EXPECT_FALSE(Vec3::Equal({NAN, 0, 0}, {NAN, 0, 0}));
}

TEST(VectorBasics, LengthFunctions) {
    EXPECT_EQ(Vec3::Magnitude({2, 3, 6}), 7.0f);
    EXPECT_EQ(Vec3::SqrMagnitude({2, 3, 6}), 49.0f);
    EXPECT_EQ(Vec3::Distance({1, 1, 1}, {3, 4, 7}), 7.0f);
    EXPECT_EQ(Vec3::Scale({1, 2, 3}, {4, 5, 6}), Vector3(4, 10, 18));
    EXPECT_TRUE(Near(Vec3::ClampMagnitude({0, 6, 8}, 5), {0, 3, 4}, 1e-6f));
    // A length exactly at the limit is left as it is, while the length 10 above is halved.
    EXPECT_EQ(Vec3::ClampMagnitude({0, 3, 4}, 5), Vector3(0, 3, 4));
    EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {10, 20, 30}, 0.5f), Vector3(5, 10, 15));
    EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {10, 20, 30}, 1.5f), Vector3(10, 20, 30));
    EXPECT_EQ(Vec3::LerpUnclamped({0, 0, 0}, {10, 20, 30}, 1.5f), Vector3(15, 30, 45));
}

TEST(VectorBasics, ProjectionAndReflection) {
    // The normal has length 2 on purpose: 8 / 4 * (0, 2, 0) = (0, 4, 0), so callers need not pass
    // a unit vector.
    EXPECT_TRUE(Near(Vec3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}, 1e-6f));
    EXPECT_TRUE(Near(Vec3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5}, 1e-6f));
    EXPECT_EQ(Vec3::Project({3, 4, 5}, Vec3::Zero), Vec3::Zero);
    EXPECT_EQ(Vec3::ProjectOnPlane({3, 4, 5}, Vec3::Zero), Vector3(3, 4, 5));
    EXPECT_EQ(Vec3::Reflect({1, -1, 0}, Vec3::Up), Vector3(1, 1, 0));
}

TEST(VectorAngles, UnsignedAndSigned) {
    struct Case {
        const char* what;
        float got;
        float expected;
    };
    // The sign tells whether the cross product of the first two vectors points along the third.
    // Forward x up is minus right, hence -90 about right. For opposite vectors the cross product
    // is zero and the result is +180.
    const Case cases[] = {
        {"Angle(right, (1,1,0))", Vec3::Angle(Vec3::Right, {1, 1, 0}), 45.0f},
        {"Angle(forward, back)", Vec3::Angle(Vec3::Forward, Vec3::Back), 180.0f},
        {"Angle with a zero vector", Vec3::Angle(Vec3::Zero, Vec3::Up), 0.0f},
        {"SignedAngle(forward, right, up)", Vec3::SignedAngle(Vec3::Forward, Vec3::Right, Vec3::Up),
         90.0f},
        {"SignedAngle(forward, left, up)", Vec3::SignedAngle(Vec3::Forward, Vec3::Left, Vec3::Up),
         -90.0f},
        {"SignedAngle(forward, back, up)", Vec3::SignedAngle(Vec3::Forward, Vec3::Back, Vec3::Up),
         180.0f},
        {"SignedAngle(forward, up, right)", Vec3::SignedAngle(Vec3::Forward, Vec3::Up, Vec3::Right),
         -90.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.got, c.expected, 1e-4f) << c.what;
    }
}

TEST(VectorMoveTowards, StepsAndLandsExactly) {
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), Vector3(3, 0, 0));
    EXPECT_EQ(Vec3::MoveTowards({9, 0, 0}, {10, 0, 0}, 3), Vector3(10, 0, 0));
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, -3), Vector3(-3, 0, 0));
    // With no distance left there is no direction to back away in, so a negative step does
    // nothing.
    EXPECT_EQ(Vec3::MoveTowards({1, 2, 3}, {1, 2, 3}, -3), Vector3(1, 2, 3));
    EXPECT_TRUE(Near(Vec3::MoveTowards({0, 0, 0}, {3, 4, 0}, 1), {0.6f, 0.8f, 0}, 1e-6f));
}

TEST(VectorRotateTowards, TurnsByTheAngleAndChangesLengthByTheStep) {
    struct Case {
        const char* what;
        Vector3 current, target;
        float maxRadians, maxMagnitude;
        Vector3 expected;
    };
    // The turn and the length change are limited separately. In the second case the length goes
    // from 2 to 2.5 and the turn is 10 degrees, giving x = 2.5 * sin 10° = 0.43412 and z = 2.5 *
    // cos 10° = 2.46202. For opposite directions many axes would do, and the expected value fixes
    // which one is taken.
    const Case cases[] = {
        {"45 degrees from forward to right",
         {0, 0, 1},
         {1, 0, 0},
         0.785398f,
         0,
         {0.70711f, 0, 0.70711f}},
        {"10 degrees and half a unit longer",
         {0, 0, 2},
         {3, 0, 0},
         10 * Mathf::Deg2Rad,
         0.5f,
         {0.43412f, 0, 2.46202f}},
        {"opposite directions turn about a perpendicular",
         {0, 0, 1},
         {0, 0, -1},
         90 * Mathf::Deg2Rad,
         0,
         {-1, 0, 0}},
        {"the angle step is never overshot", {0, 0, 1}, {0, 1, 0}, 3.0f, 0, {0, 1, 0}},
        {"the length step is never overshot", {0, 0, 1}, {0, 3, 0}, 3.0f, 10.0f, {0, 3, 0}},
        {"a negative length step moves away from the target length",
         {0, 0, 2},
         {0, 3, 0},
         3.0f,
         -0.5f,
         {0, 1.5f, 0}},
        {"same direction only changes length", {0, 0, 1}, {0, 0, 5}, 1.0f, 1.0f, {0, 0, 2}},
        {"zero current moves like MoveTowards", {0, 0, 0}, {0, 0, 5}, 1.0f, 1.0f, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Vec3::RotateTowards(c.current, c.target, c.maxRadians, c.maxMagnitude),
                         c.expected, 1e-5f))
            << c.what;
    }
}

}  // namespace
