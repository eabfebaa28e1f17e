/*
 * Checks the float, angle and vector smoothing functions against recorded numbers and against one
 * another. A step returns the new value and updates a velocity passed by reference, so the loops
 * feed both into the next call. RunFloat records such a run for the float curve tests, and the
 * vector test along one axis reuses it as its reference.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/math.h"
#include "unit/engine/math/near.h"

namespace {

struct Step {
    float output;
    float velocity;
};

// Runs the float version from 0 toward 10 with smoothTime 1 at dt 0.1.
std::vector<Step> RunFloat(float maxSpeed, int steps) {
    std::vector<Step> out;
    // The velocity carries over from call to call; resetting it inside the loop would restart the
    // motion from rest at each step.
    float current = 0.0f, velocity = 0.0f;
    for (int i = 0; i < steps; ++i) {
        current = Mathf::SmoothDamp(current, 10.0f, velocity, 1.0f, maxSpeed, 0.1f);
        out.push_back({current, velocity});
    }
    return out;
}

TEST(SmoothDamp, FollowsTheCriticallyDampedCurve) {
    // The exact curve 10(1 - (1 + 2t)e^(-2t)) gives about 0.1752 at t = 0.1, so the table holds
    // the code to its stepped approximation, not to the ideal curve.
    const Step expected[] = {{0.172634f, 3.275789f},
                             {0.610558f, 5.365395f},
                             {1.212049f, 6.590962f},
                             {1.903525f, 7.196867f},
                             {2.632683f, 7.367317f}};
    const std::vector<Step> got = RunFloat(Mathf::Infinity, 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_NEAR(got[i].output, expected[i].output, 1e-5f);
        EXPECT_NEAR(got[i].velocity, expected[i].velocity, 1e-5f);
    }
}

TEST(SmoothDamp, MaxSpeedLimitsTheChangeNotTheVelocity) {
    // With smoothTime 1 the gap used in a step is cut from 10 to 2 * 1 = 2, so the first row is a
    // fifth of the unlimited one: 0.172634 / 5 = 0.034527.
    const Step expected[] = {
        {0.034527f, 0.655158f}, {0.122708f, 1.084389f}, {0.246040f, 1.365604f}};
    const std::vector<Step> got = RunFloat(2.0f, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_NEAR(got[i].output, expected[i].output, 1e-5f);
        EXPECT_NEAR(got[i].velocity, expected[i].velocity, 1e-5f);
    }
}

TEST(SmoothDamp, LargeStepDoesNotOvershoot) {
    float velocity = 0.0f;
    const float out = Mathf::SmoothDamp(0.0f, 10.0f, velocity, 0.1f, Mathf::Infinity, 1.0f);
    EXPECT_NEAR(out, 9.899666f, 1e-5f);
    EXPECT_NEAR(velocity, 1.911132f, 1e-5f);
}

TEST(SmoothDamp, SettlesJustShortOfTheTargetInFloat32) {
    float current = 0.0f, velocity = 0.0f;
    for (int i = 0; i < 120; ++i) {
        current = Mathf::SmoothDamp(current, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    }
    EXPECT_NEAR(current, 9.999765f, 1e-6f);  // after two seconds
    for (int i = 0; i < 600; ++i) {
        current = Mathf::SmoothDamp(current, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    }
    // Floats near 10 lie about 9.5e-7 apart, so this is three steps below it. The velocity left
    // moves 9.28e-6 / 60 = 1.5e-7 per frame, less than half that spacing, and adding it rounds
    // back to the same value.
    EXPECT_EQ(current, 9.99999714f);
    EXPECT_NE(current, 10.0f);
    EXPECT_NEAR(velocity, 9.28e-6f, 1e-7f);
}

TEST(SmoothDamp, OvershootSnapsAndTheTestIsAsymmetric) {
    // Passing the target from below snaps onto it with zero velocity.
    float velocity = 200.0f;
    EXPECT_EQ(Mathf::SmoothDamp(9.0f, 10.0f, velocity, 1.0f, Mathf::Infinity, 0.1f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
    // Passing it from above snaps too.
    velocity = -200.0f;
    EXPECT_EQ(Mathf::SmoothDamp(11.0f, 10.0f, velocity, 1.0f, Mathf::Infinity, 0.1f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
    // Sitting on the target: moving down counts as overshoot, moving up does not.
    velocity = -3.0f;
    // With no gap, "target above current" is false, and "result above target" is false too when
    // moving down; the snap fits a test that the two agree.
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, velocity, 1.0f, Mathf::Infinity, 0.1f), 5.0f);
    EXPECT_EQ(velocity, 0.0f);
    velocity = 3.0f;
    EXPECT_GT(Mathf::SmoothDamp(5.0f, 5.0f, velocity, 1.0f, Mathf::Infinity, 0.1f), 5.0f);
    EXPECT_GT(velocity, 0.0f);
}

TEST(SmoothDamp, AngleVersionTakesTheShortWayUnwrapped) {
    float angleVelocity = 0.0f, plainVelocity = 0.0f;
    // The short way is 10 - 350 + 360 = 20 degrees, so the call has to equal a plain one with the
    // goal 370.
    const float angle =
        Mathf::SmoothDampAngle(350.0f, 10.0f, angleVelocity, 1.0f, Mathf::Infinity, 0.1f);
    const float plain =
        Mathf::SmoothDamp(350.0f, 370.0f, plainVelocity, 1.0f, Mathf::Infinity, 0.1f);
    EXPECT_GT(angle, 350.0f);
    EXPECT_EQ(angle, plain);
    EXPECT_EQ(angleVelocity, plainVelocity);
}

TEST(VectorSmoothDamp, MatchesTheFloatCurveAlongAnAxis) {
    const std::vector<Step> expected = RunFloat(Mathf::Infinity, 5);
    Vector3 current{0, 0, 0}, velocity{0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        current = Vec3::SmoothDamp(current, {0, 0, 10}, velocity, 1.0f, Mathf::Infinity, 0.1f);
        // Compared exactly, so the vector version must round like the float one at each step;
        // reordering its arithmetic can break this.
        EXPECT_EQ(current.z, expected[i].output);
        EXPECT_EQ(velocity.z, expected[i].velocity);
        EXPECT_EQ(current.x, 0.0f);
        EXPECT_EQ(current.y, 0.0f);
    }
}

TEST(VectorSmoothDamp, MaxSpeedClampsTheLengthOfTheChange) {
    Vector3 velocity{0, 0, 0};
    const Vector3 out = Vec3::SmoothDamp({0, 0, 0}, {10, 10, 0}, velocity, 1.0f, 2.0f, 0.1f);
    // The clamped change has length 2 along the diagonal, so the step is the float step with the
    // same clamp; a per-component clamp would move sqrt(2) times further.
    EXPECT_NEAR(Vec3::Magnitude(out), 0.034527f, 1e-5f);
    EXPECT_NEAR(out.x, out.y, 1e-7f);
    EXPECT_NEAR(Vec3::Magnitude(velocity), 0.655158f, 1e-5f);
}

TEST(VectorSmoothDamp, OvershootSnapsOnlyWhenPassingTheTarget) {
    Vector3 velocity{0, 0, 200};
    Vector3 out = Vec3::SmoothDamp({0, 0, 9}, {0, 0, 10}, velocity, 1.0f, Mathf::Infinity, 0.1f);
    EXPECT_EQ(out, Vector3(0, 0, 10));
    EXPECT_EQ(velocity, Vector3(0, 0, 0));
    // Sitting on the target the dot product is zero: no snap in either direction.
    velocity = {0, 0, -3};
    out = Vec3::SmoothDamp({0, 0, 5}, {0, 0, 5}, velocity, 1.0f, Mathf::Infinity, 0.1f);
    // The float version snaps in this same situation, so the two rules must not be merged.
    EXPECT_LT(out.z, 5.0f);
    EXPECT_LT(velocity.z, 0.0f);
}

}  // namespace
