/*
 * Pins down the conventions of the quaternion functions: axis directions, the order in which Euler
 * angles combine, the form in which they read back, and how degenerate input is handled. Most
 * tests walk a table of cases and compare against numbers worked out beforehand. Component
 * comparison is used where the sign of a quaternion matters, and rotation comparison where q and
 * -q are equally good. Angles are in degrees, with x as pitch, y as yaw and z as roll.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math.h"
#include "unit/engine/math/near.h"

namespace {

Vector3 ForwardOf(Quaternion q) {
    return Quat::Rotate(q, Vec3::Forward);
}

TEST(QuaternionEuler, PositiveAnglesFollowTheLeftHandRule) {
    struct Case {
        const char* what;
        Vector3 euler, in, out;
    };
    // A pitch of 30 takes forward to (0, -sin 30, cos 30), so positive pitch looks down. The
    // combined rows turn all three axes, which exposes a wrong order that the single-axis rows
    // can't show.
    const Case cases[] = {
        {"yaw 90 turns the nose right", {0, 90, 0}, Vec3::Forward, {1, 0, 0}},
        {"pitch 30 tips the nose down", {30, 0, 0}, Vec3::Forward, {0, -0.5f, 0.866025f}},
        {"roll 30 lifts the right side", {0, 0, 30}, Vec3::Right, {0.866025f, 0.5f, 0}},
        {"combined forward", {30, 45, 60}, Vec3::Forward, {0.612372f, -0.5f, 0.612372f}},
        {"combined right", {30, 45, 60}, Vec3::Right, {0.659740f, 0.75f, -0.047367f}},
        {"combined up", {30, 45, 60}, Vec3::Up, {-0.435596f, 0.433013f, 0.789149f}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Quat::Rotate(Quat::Euler(c.euler), c.in), c.out, 1e-5f)) << c.what;
    }
}

TEST(QuaternionEuler, RollThenPitchThenYawAboutParentAxes) {
    const Quaternion q = Quat::Euler(30, 45, 60);
    EXPECT_TRUE(Near(q, 0.391904f, 0.200562f, 0.360423f, 0.822363f, 1e-6f));
    // The innermost factor acts first: roll about z, then pitch about x, then yaw about y, each
    // about the fixed parent axes.
    const Quaternion composed = Quat::Multiply(
        Quat::AngleAxis(45, Vec3::Up),
        Quat::Multiply(Quat::AngleAxis(30, Vec3::Right), Quat::AngleAxis(60, Vec3::Forward)));
    EXPECT_TRUE(Near(composed, q.x, q.y, q.z, q.w, 1e-6f));
    // Half of 370 is 185 degrees, whose sine and cosine are the negatives of those of 5, so the
    // two quaternions can differ in sign while meaning the same turn.
    EXPECT_TRUE(SameRotation(Quat::Euler(0, 370, 0), Quat::Euler(0, 10, 0)));
}

TEST(QuaternionEuler, ReadBackIsTheNormalisedDecomposition) {
    struct Case {
        Vector3 set, read;
    };
    // Pitch reads back within 90 degrees of level, so 100 becomes 80 with yaw and roll turned by
    // 180. Angles normally land in 0 to 360, but a tiny negative such as -0.001 stays as it is.
    // Straight down, yaw and roll share one axis and only their difference survives: yaw 0 with
    // roll 30 reads as yaw 330, roll 0. Straight up it is their sum.
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},
        {{100, 0, 0}, {80, 180, 180}},
        {{100, 0, -45}, {80, 180, 135}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 370, 0}, {0, 10, 0}},
        {{45, 200, -10}, {45, 200, 350}},
        {{180, 0, 0}, {0, 180, 180}},
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 0, 30}, {90, 330, 0}},
        {{-90, 0, 30}, {270, 30, 0}},
        {{0, -0.001f, 0}, {0, -0.001f, 0}},
        // Just outside and just inside the gimbal zone (|sin pitch| >= 0.99999, about 89.74°).
        {{89, 30, 20}, {89, 30, 20}},
        {{89.9f, 30, 20}, {90, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "Euler(" << c.set.x << ", " << c.set.y << ", " << c.set.z << ")");
        const Quaternion q = Quat::Euler(c.set);
        const Vector3 read = Quat::EulerAngles(q);
        // The last row snaps a pitch of 89.9 to 90. That 0.1 degree change is beyond rounding
        // error but inside what the rotation check below accepts.
        EXPECT_TRUE(Near(read, c.read, 2e-3f));
        // Whatever the triple, it rebuilds the same rotation.
        EXPECT_TRUE(SameRotation(Quat::Euler(read), q));
    }
}

TEST(QuaternionEuler, PitchingPastNinetyReadsBackDecreasing) {
    // Adding to the read-back pitch cannot get past straight down: the triple flips form.
    const Vector3 read = Quat::EulerAngles(Quat::Euler(95, 0, 0));
    // The pitch comes back as 180 - 95 = 85, so code that steps a read-back pitch would see it
    // fall after passing 90.
    EXPECT_NEAR(read.x, 85.0f, 1e-3f);
    EXPECT_NEAR(read.y, 180.0f, 1e-3f);
    EXPECT_NEAR(read.z, 180.0f, 1e-3f);
}

TEST(QuaternionAlgebra, MultiplyAppliesRightHandSideFirst) {
    const Quaternion yaw = Quat::Euler(0, 90, 0);
    const Quaternion pitch = Quat::Euler(30, 0, 0);
    const Vector3 v{0.3f, -0.2f, 0.9f};
    EXPECT_TRUE(Near(Quat::Rotate(Quat::Multiply(yaw, pitch), v),
                     Quat::Rotate(yaw, Quat::Rotate(pitch, v)), 1e-6f));
    // Pitch first, then yaw: the nose tips down and then swings right.
    EXPECT_TRUE(Near(ForwardOf(Quat::Multiply(yaw, pitch)), {0.866025f, -0.5f, 0}, 1e-6f));
    // With the yaw applied first the nose already points along x, the axis of the pitch, so the
    // pitch no longer moves it.
    EXPECT_TRUE(Near(ForwardOf(Quat::Multiply(pitch, yaw)), {1, 0, 0}, 1e-6f));
}

TEST(QuaternionAlgebra, InverseUndoesAndSignMatters) {
    const Quaternion q = Quat::Euler(30, 45, 60);
    EXPECT_TRUE(Quat::Equal(Quat::Multiply(q, Quat::Inverse(q)), Quat::Identity));
    EXPECT_TRUE(Near(Quat::Rotate(Quat::Inverse(q), Quat::Rotate(q, {1, 2, 3})), {1, 2, 3}, 1e-5f));
    // The constructor takes w first, whereas the comparison helper takes it last.
    const Quaternion negated(-q.w, -q.x, -q.y, -q.z);
    EXPECT_FALSE(Quat::Equal(q, negated));
    EXPECT_TRUE(Quat::Equal(q, q));
    // Negating all four components leaves the rotation unchanged, so the angle is 0 even though
    // Equal tells the two apart.
    EXPECT_EQ(Quat::Angle(q, negated), 0.0f);
}

TEST(QuaternionAlgebra, NormalizeAndAngleAxisEdgeCases) {
    const Quaternion zero(0, 0, 0, 0);
    // A zero quaternion has no direction to scale, and the result is the identity. The tolerance
    // of 0 asks for it exactly.
    EXPECT_TRUE(Near(Quat::Normalize(zero), 0, 0, 0, 1, 0));
    const Quaternion doubled(2, 0, 0, 0);
    EXPECT_TRUE(Near(Quat::Normalize(doubled), 0, 0, 0, 1, 0));
    // The axis has length 5 and must be normalised first. The expected parts are the sine and
    // cosine of 45 degrees, half the turn.
    EXPECT_TRUE(Near(Quat::AngleAxis(90, {0, 5, 0}), 0, 0.707107f, 0, 0.707107f, 1e-6f));
    EXPECT_TRUE(Near(Quat::AngleAxis(90, Vec3::Zero), 0, 0, 0, 1, 0));
}

TEST(QuaternionInterpolation, SlerpTakesTheShortWayWithNlerpForSmallAngles) {
    struct Case {
        const char* what;
        Quaternion got;
        float yaw;
    };
    const Quaternion id = Quat::Identity;
    // Yaw 270 is the same as -90, so halfway is -45, which reads back as 315. For the small angle,
    // blending a quarter of the way and normalising gives 4.99046 where a true slerp would give 5.
    const Case cases[] = {
        {"half of yaw 90", Quat::Slerp(id, Quat::Euler(0, 90, 0), 0.5f), 45.0f},
        {"half of yaw 270 goes the short way", Quat::Slerp(id, Quat::Euler(0, 270, 0), 0.5f),
         315.0f},
        {"small angle uses nlerp", Quat::Slerp(id, Quat::Euler(0, 20, 0), 0.25f), 4.99046f},
        {"t is clamped", Quat::Slerp(id, Quat::Euler(0, 90, 0), 2.0f), 90.0f},
        {"unclamped extrapolates", Quat::SlerpUnclamped(id, Quat::Euler(0, 60, 0), 1.5f), 90.0f},
        {"lerp normalises", Quat::Lerp(id, Quat::Euler(0, 90, 0), 0.5f), 45.0f},
        {"lerp takes the short way", Quat::Lerp(id, Quat::Euler(0, 270, 0), 0.5f), 315.0f},
        {"rotate towards by a step", Quat::RotateTowards(id, Quat::Euler(0, 90, 0), 30), 30.0f},
        {"rotate towards stops on the target", Quat::RotateTowards(id, Quat::Euler(0, 90, 0), 200),
         90.0f},
    };
    for (const Case& c : cases) {
        const Vector3 e = Quat::EulerAngles(c.got);
        // The tolerance must stay well below 0.0095, the gap between the nlerp result and 5, or
        // the small-angle row would no longer tell the two methods apart.
        EXPECT_NEAR(e.y, c.yaw, 2e-4f) << c.what;
        EXPECT_NEAR(e.x, 0.0f, 1e-3f) << c.what;
        EXPECT_NEAR(e.z, 0.0f, 1e-3f) << c.what;
        EXPECT_NEAR(Quat::Dot(c.got, c.got), 1.0f, 1e-5f) << c.what;
    }
}

TEST(QuaternionInterpolation, AngleBetweenRotations) {
    EXPECT_NEAR(Quat::Angle(Quat::Identity, Quat::Euler(0, 90, 0)), 90.0f, 1e-4f);
    // The short way across 0 is 20 degrees, not the 340 that plain subtraction gives.
    EXPECT_NEAR(Quat::Angle(Quat::Euler(0, 350, 0), Quat::Euler(0, 10, 0)), 20.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(Quat::Identity, Quat::Euler(180, 0, 0)), 180.0f, 1e-4f);
    EXPECT_EQ(Quat::Angle(Quat::Euler(10, 20, 30), Quat::Euler(10, 20, 30)), 0.0f);
}

TEST(LookRotation, PointsForwardAndKeepsUpOnTheSideOfUp) {
    struct Case {
        Vector3 forward, euler;
    };
    // For (3, 4, 0) the direction climbs by asin(4/5), or 53.13 degrees. Looking up is negative
    // pitch, so it reads back as 306.87. A zero direction gives no rotation.
    const Case cases[] = {
        {{1, 0, 1}, {0, 45, 0}},    {{0, -1, 1}, {45, 0, 0}}, {{3, 4, 0}, {306.870f, 90, 0}},
        {{0, 1, 0}, {270, 0, 0}},   {{0, -1, 0}, {90, 0, 0}}, {{0, 0, -1}, {0, 180, 0}},
        {{-2, 0, -2}, {0, 225, 0}}, {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "LookRotation(" << c.forward.x << ", " << c.forward.y
                                        << ", " << c.forward.z << ")");
        const Quaternion q = Quat::LookRotation(c.forward);
        EXPECT_TRUE(Near(Quat::EulerAngles(q), c.euler, 1e-3f));
        EXPECT_NEAR(Quat::Dot(q, q), 1.0f, 1e-5f);
        // A zero vector has no direction to compare with, so that row stops at the angle and
        // length checks.
        if (c.forward != Vec3::Zero) {
            EXPECT_TRUE(Near(ForwardOf(q), Vec3::Normalize(c.forward), 1e-5f));
        }
    }
    EXPECT_TRUE(Near(Quat::LookRotation({1, 0, 1}), 0, 0.382683f, 0, 0.923880f, 1e-6f));
    EXPECT_TRUE(Near(Quat::LookRotation({0, 0, 0}), 0, 0, 0, 1, 0));
    // Straight up is parallel to the default up vector, which leaves the roll open. The choice
    // tested here is a pure pitch of 270, and it tips the object's own up towards -z.
    EXPECT_TRUE(Near(Quat::Rotate(Quat::LookRotation({0, 1, 0}), Vec3::Up), {0, 0, -1}, 1e-6f));
}

TEST(LookRotation, ArbitraryUpNeedNotBePerpendicular) {
    // The dot product of the two is -3.5, so the up vector is well away from perpendicular and can
    // only serve as a hint.
    const Vector3 forward{1, 2, 3}, up{0.5f, 1, -2};
    const Quaternion q = Quat::LookRotation(forward, up);
    const Vector3 f = ForwardOf(q), u = Quat::Rotate(q, Vec3::Up);
    EXPECT_TRUE(Near(f, Vec3::Normalize(forward), 1e-5f));
    EXPECT_NEAR(Vec3::Dot(u, Vec3::Cross(up, forward)), 0.0f, 1e-5f);  // in the plane of f and up
    EXPECT_GT(Vec3::Dot(u, up), 0.0f);                                 // on the side of up
    EXPECT_NEAR(Vec3::Dot(u, f), 0.0f, 1e-5f);
}

TEST(FromToRotation, SmallestTurnBetweenDirections) {
    struct Case {
        Vector3 from, to;
        float degrees;
    };
    // A degrees value of -1 isn't an angle but a mark that the expected one is computed below.
    // Opposite directions have many possible axes, so those rows fix the angle and the end
    // direction and leave the axis open.
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, 90},     {{0, 2, 0}, {1, 1, 0}, 45},
        {{1, 2, 3}, {-3, 1, 0.5f}, -1}, {{0, 0, 1}, {0, 0, 4}, 0},
        {{0, 0, 1}, {0, 0, -1}, 180},   {{0, 1, 0}, {0, -1, 0}, 180},
        {{1, 0, 0}, {-1, 0, 0}, 180},   {{1, 1, 1}, {-1, -1, -1}, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "from (" << c.from.x << ", " << c.from.y << ", " << c.from.z << ") to ("
                     << c.to.x << ", " << c.to.y << ", " << c.to.z << ")");
        const Quaternion q = Quat::FromToRotation(c.from, c.to);
        EXPECT_NEAR(Quat::Dot(q, q), 1.0f, 1e-5f);
        // Both sides are normalised because a rotation keeps length, while some rows pair vectors
        // of different lengths.
        EXPECT_TRUE(Near(Quat::Rotate(q, Vec3::Normalize(c.from)), Vec3::Normalize(c.to), 1e-5f));
        const float expected = c.degrees >= 0 ? c.degrees : Vec3::Angle(c.from, c.to);
        EXPECT_NEAR(Quat::Angle(Quat::Identity, q), expected, 2e-2f);
    }
    EXPECT_TRUE(Near(Quat::FromToRotation({0, 0, 1}, {0, 0, 3}), 0, 0, 0, 1, 0));
    // With no starting direction there is no turn to find, and the identity comes back.
    EXPECT_TRUE(Near(Quat::FromToRotation(Vec3::Zero, {0, 0, 3}), 0, 0, 0, 1, 0));
}

}  // namespace
