// CameraShake: how long a shake lasts for a magnitude, the displacement pinned to the rest
// position, and the slow-motion hitch on real-time waits that dips and restores the time scale
// and the physics step.

#include <algorithm>
#include <vector>

#include "effects_fixture.h"
#include "game/core/TimeScaleMgr.h"
#include "game/level/CameraShake.h"
#include "platform/camera.h"
#include "platform/time.h"

namespace {

class EffectsShakeTest : public EffectsTest {
protected:
    // The main camera on its arm, 1.37 behind and 0.25 below it, with a shake component.
    CameraShake& MakeShake() {
        GameObject* arm = GameObject::Create("CameraArm");
        GameObject* camera = GameObject::Create("Main Camera");
        camera->GetTransform().SetParent(&arm->GetTransform(), false);
        camera->GetTransform().SetLocalPosition(rest_);
        camera->AddComponent<Camera>();
        return *camera->AddComponent<CameraShake>();
    }
    // Runs frames of `dt` until the time scale is back at `scale` (at most `limit` frames) and
    // returns the time scales seen after each frame, the first one before any frame.
    std::vector<float> RunHitch(float scale, double dt, int limit = 400) {
        std::vector<float> seen{Time::TimeScale()};
        for (int i = 0; i < limit && seen.back() != scale; ++i) {
            Frames(1, dt);
            seen.push_back(Time::TimeScale());
        }
        return seen;
    }

    const Vector3 rest_{0, -0.25f, -1.37f};
};

TEST_F(EffectsShakeTest, CreationTakesItsOwnTransformAndTheRestPosition) {
    CameraShake& shake = MakeShake();
    EXPECT_EQ(shake.camTransform.Get(), &shake.GetTransform());
    EXPECT_EQ(shake.originalPos, rest_);
    EXPECT_EQ(CameraShake::instance.Get(), &shake);

    CameraShake& second = MakeShake();
    EXPECT_EQ(CameraShake::instance.Get(), &shake);  // the first one stays registered
    Destroy(shake.GetGameObject());
    Frames(1);
    EXPECT_FALSE(CameraShake::instance);
    CameraShake& third = MakeShake();
    EXPECT_EQ(CameraShake::instance.Get(), &third);
    (void)second;
}

struct DurationCase {
    float magnitude;
    float duration;
};

TEST_F(EffectsShakeTest, TheMagnitudeOnlySetsHowLongTheCameraShakes) {
    const DurationCase cases[] = {{2, 0.15f},       {1, 0.15f}, {0.25f, 0.0375f}, {0.1f, 0.015f},
                                  {0.05f, 0.0075f}, {0, 0},     {-1, 0}};
    CameraShake& shake = MakeShake();
    for (const DurationCase& c : cases) {
        SCOPED_TRACE(c.magnitude);
        shake.Shake(c.magnitude);
        EXPECT_FLOAT_EQ(shake.shakeDuration, c.duration);
        EXPECT_LT(Time::TimeScale(), 1.0f);  // every shake hitches, even one that does not shake
        Frames(60);
        EXPECT_EQ(shake.shakeDuration, 0.0f);
        EXPECT_EQ(Time::TimeScale(), 1.0f);
    }
}

TEST_F(EffectsShakeTest, AStrongShakeDisplacesTheCameraFor015ScaledSecondsThenPinsItAtRest) {
    CameraShake& shake = MakeShake();
    Transform& camera = shake.GetTransform();
    shake.Shake(2);
    float shakenTime = 0;
    int shakenFrames = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const float distance = Vec3::Distance(camera.LocalPosition(), rest_);
        EXPECT_LE(distance, shake.shakeAmount + 1e-5f);
        if (camera.LocalPosition() != rest_) {
            shakenTime += Time::DeltaTime();
            ++shakenFrames;
        }
    }
    // Shaking stops in the first frame after 0.15 scaled seconds have run down.
    EXPECT_GE(shakenTime, 0.15f);
    EXPECT_LT(shakenTime, 0.15f + 1.1f / 60.0f);
    EXPECT_GE(shakenFrames, 10);  // the hitch slows scaled time: more frames than 0.15 * 60
    EXPECT_EQ(camera.LocalPosition(), rest_);

    // At rest the camera's local position is put back in every frame.
    camera.SetLocalPosition(Vector3(5, 5, 5));
    Frames(1);
    EXPECT_EQ(camera.LocalPosition(), rest_);
}

TEST_F(EffectsShakeTest, ANegativeMagnitudeNeverMovesTheCameraButStillHitches) {
    CameraShake& shake = MakeShake();
    shake.Shake(-1);
    EXPECT_NEAR(Time::TimeScale(), 1.0f / 1.44f, 1e-5f);
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        EXPECT_EQ(shake.GetTransform().LocalPosition(), rest_);
    }
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(EffectsShakeTest, TheHitchRunsTheTimeScaleThroughItsStepsAndBackWithinAbout45ms) {
    CameraShake& shake = MakeShake();
    shake.Shake(0.05f);
    const std::vector<float> seen = RunHitch(1.0f, 0.001);
    // 0.833 lasts no time at all: the first pass of the loop raises it to 1.083 at once.
    std::vector<float> distinct;
    for (float scale : seen) {
        if (distinct.empty() || distinct.back() != scale)
            distinct.push_back(scale);
    }
    ASSERT_EQ(distinct.size(), 3u);
    EXPECT_NEAR(distinct[0], 0.6944444f, 1e-5f);
    EXPECT_NEAR(distinct[1], 0.6944444f * 1.2f * 1.3f, 1e-5f);  // 1.0833
    EXPECT_EQ(distinct[2], 1.0f);
    // 0.02 s at 0.694, then 0.025 s at 1.083; each wait ends in the first frame past it.
    const double realSeconds = 0.001 * static_cast<double>(seen.size() - 1);
    EXPECT_GE(realSeconds, 0.045);
    EXPECT_LE(realSeconds, 0.048);
}

TEST_F(EffectsShakeTest, AtSixtyFramesASecondTheHitchLastsFourFrames) {
    MakeShake().Shake(0.25f);
    const std::vector<float> seen = RunHitch(1.0f, Frame60);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_NEAR(seen[0], 0.6944444f, 1e-5f);
    EXPECT_NEAR(seen[1], 0.6944444f, 1e-5f);  // 0.0167 s < 0.02 s
    EXPECT_NEAR(seen[2], 1.0833333f, 1e-5f);
    EXPECT_NEAR(seen[3], 1.0833333f, 1e-5f);  // 0.0167 s < 0.025 s
    EXPECT_EQ(seen[4], 1.0f);
}

TEST_F(EffectsShakeTest, AHitchDuringALoweredTimeScaleRestoresThatScale) {
    CameraShake& shake = MakeShake();
    Time::SetTimeScale(0.2f);  // a final sting's slow motion
    shake.Shake(0.05f);
    EXPECT_NEAR(Time::TimeScale(), 0.2f / 1.44f, 1e-6f);
    const std::vector<float> seen = RunHitch(0.2f, 0.001);
    EXPECT_EQ(seen.back(), 0.2f);
    float highest = 0;
    for (float scale : seen)
        highest = std::max(highest, scale);
    EXPECT_NEAR(highest, 0.2f / 1.44f * 1.2f * 1.3f, 1e-6f);  // 0.2167, then back to 0.2
    Frames(20);
    EXPECT_EQ(Time::TimeScale(), 0.2f);
}

TEST_F(EffectsShakeTest, ThePhysicsStepIsScaledWithTheHitchAndRestored) {
    CameraShake& shake = MakeShake();
    Time::SetFixedDeltaTime(0.01f);
    shake.Shake(0.1f);
    EXPECT_EQ(Time::FixedDeltaTime(), 0.01f);  // untouched by the first dip
    Frames(2);                                 // past the first wait
    EXPECT_NEAR(Time::FixedDeltaTime(), 0.01f / 1.2f * 1.3f, 1e-7f);
    Frames(2);
    EXPECT_EQ(Time::FixedDeltaTime(), 0.01f);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(EffectsShakeTest, ASettingsPauseDuringTheHitchLeavesThePhysicsStepAlone) {
    CameraShake& shake = MakeShake();
    Time::SetFixedDeltaTime(0.02f);
    shake.Shake(0.1f);
    Frames(2, Frame60);  // past the first wait, into the climb back
    const float during = Time::FixedDeltaTime();
    TimeScaleMgr::SettingsPause();
    Frames(3000, Frame60);  // the settings screen stays open for 50 s
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(Time::FixedDeltaTime(), during);
    TimeScaleMgr::SettingsResume();
    Frames(4, Frame60);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(Time::FixedDeltaTime(), 0.02f);
}

TEST_F(EffectsShakeTest, AnActionCameraTakesOverDuringASlowerHitch) {
    CameraShake& shake = MakeShake();
    GameObject* rig = GameObject::Create("Rig");
    shake.camTransform = &rig->GetTransform();
    GameObject* actionObject = GameObject::Create("ActionCam");
    Camera* action = actionObject->AddComponent<Camera>();
    action->SetEnabled(false);

    shake.actionCamShake(0.25f, action);
    EXPECT_TRUE(action->Enabled());
    EXPECT_FALSE(rig->ActiveSelf());
    // With an action camera the scale climbs by 1.05 a step: 0.833 * 1.05^4 >= 1.
    const std::vector<float> seen = RunHitch(1.0f, 0.001);
    const double realSeconds = 0.001 * static_cast<double>(seen.size() - 1);
    EXPECT_GE(realSeconds, 0.12);
    EXPECT_LE(realSeconds, 0.126);
    EXPECT_FALSE(action->Enabled());
    EXPECT_TRUE(rig->ActiveSelf());
    EXPECT_FALSE(shake.currentActionCam);
}

}  // namespace
