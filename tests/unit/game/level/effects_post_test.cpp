// EffectMgr's post-processing: the overrides found on the main camera, the depth-of-field presets,
// the saturation tween and switching the colour adjustment off.

#include "effects_fixture.h"
#include "game/flow/GameManager.h"
#include "game/level/EffectMgr.h"
#include "platform/camera.h"
#include "platform/graphics.h"
#include "platform/time.h"

namespace {

// Calls EffectMgr's colour and depth requests and reads the results from the overrides in a
// camera's volume profile. Build links the parts in a chain: the game manager names the camera,
// the camera object carries the volume, and the effect manager finds the overrides there during
// its first frame. Depth requests write at once, while a saturation change is a tween that needs
// frames to advance. The helpers Color and Depth look into the same profile, so the tests see what
// the effect manager wrote.
class EffectsPostTest : public EffectsTest {
protected:
    // A main camera with a volume (whose profile has the given overrides), a game manager that
    // knows it, and an effect manager that has been through its first enabling.
    void Build(bool withColor = true, bool withDepth = true) {
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        Camera* camera = cameraObject->AddComponent<Camera>();
        volume_ = cameraObject->AddComponent<PostProcessVolume>();
        // A saturation other than 0 makes the clearing at first enabling visible.
        if (withColor)
            volume_->Profile().Add<ColorAdjustments>().Saturation = 40;
        if (withDepth)
            volume_->Profile().Add<DepthOfField>();
        // The game manager must know the camera before the frame below, in which the effect
        // manager looks for its volume.
        GameObject::Create("GameManager")->AddComponent<GameManager>()->MainCamera = camera;
        effects_ = GameObject::Create("EffectMgr")->AddComponent<EffectMgr>();
        Frames(1);
    }
    ColorAdjustments& Color() {
        ColorAdjustments* color = nullptr;
        // TryGet fills the pointer when the profile has the override. Call this only after
        // building with colour, and while the volume exists, since the result is dereferenced.
        volume_->Profile().TryGet(color);
        return *color;
    }
    DepthOfField& Depth() {
        DepthOfField* depth = nullptr;
        volume_->Profile().TryGet(depth);
        return *depth;
    }

    PostProcessVolume* volume_ = nullptr;
    EffectMgr* effects_ = nullptr;
};

TEST_F(EffectsPostTest, FirstEnablingFindsTheOverridesAndClearsTheSaturation) {
    Build();
    EXPECT_EQ(effects_->Volume.Get(), volume_);
    EXPECT_EQ(effects_->ColorAdjust, &Color());
    EXPECT_EQ(effects_->DepthOfField, &Depth());
    EXPECT_EQ(Color().Saturation, 0.0f);
}

struct DepthCase {
    const char* name;
    bool menu;  // ToggleMenuDepth, else ToggleGameDepth
    bool on;
    float focusDistance, focalLength, aperture;
};

TEST_F(EffectsPostTest, EachDepthPresetWritesItsValuesWhetherSwitchingOnOrOff) {
    const DepthCase cases[] = {
        {"game on", false, true, 1.25f, 27, 1},
        {"game off", false, false, 1.25f, 27, 1},
        {"menu on", true, true, 3, 60, 1},
        {"menu off", true, false, 3, 60, 1},
    };
    Build();
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 99 is in none of the presets and Active starts as the opposite of the request, so a
        // value that the call failed to write would show. Switching off is expected to write the
        // same numbers as switching on.
        Depth().FocusDistance = 99;
        Depth().FocalLength = 99;
        Depth().Aperture = 99;
        Depth().Active = !c.on;
        if (c.menu) {
            effects_->ToggleMenuDepth(c.on);
        } else {
            effects_->ToggleGameDepth(c.on);
        }
        EXPECT_EQ(Depth().FocusDistance, c.focusDistance);
        EXPECT_EQ(Depth().FocalLength, c.focalLength);
        EXPECT_EQ(Depth().Aperture, c.aperture);
        EXPECT_EQ(Depth().Active, c.on);
    }
}

TEST_F(EffectsPostTest, AdjustColorSwitchesTheOverrideOnAndTweensTheSaturation) {
    Build();
    Color().Active = false;
    effects_->AdjustColor(-35, 0.1f);
    EXPECT_TRUE(Color().Active);

    // 1/64 s frames: the 0.1 second tween ends in the seventh.
    float previous = Color().Saturation;
    // Six frames make 0.09375 seconds, just short of 0.1, and the seventh reaches 0.109375. The
    // checks ask for a steady fall but not for a particular easing curve.
    for (int frame = 1; frame <= 6; ++frame) {
        Frames(1, 1.0 / 64);
        SCOPED_TRACE(frame);
        EXPECT_LT(Color().Saturation, previous);
        EXPECT_GT(Color().Saturation, -35.0f);
        previous = Color().Saturation;
    }
    Frames(1, 1.0 / 64);
    EXPECT_EQ(Color().Saturation, -35.0f);
    Frames(3);
    EXPECT_EQ(Color().Saturation, -35.0f);
}

TEST_F(EffectsPostTest, TheTweenStartsFromTheCurrentSaturationAndRunsInScaledTime) {
    Build();
    Color().Saturation = -10;
    Time::SetTimeScale(0.2f);  // as at the final sting
    effects_->AdjustColor(-35, 0.1f);
    Frames(6);  // 0.02 scaled seconds
    EXPECT_LT(Color().Saturation, -10.0f);
    EXPECT_GT(Color().Saturation, -35.0f);
    // Together with the first six this makes 31 frames, about 0.103 scaled seconds, just enough to
    // finish the tween.
    Frames(25);
    EXPECT_EQ(Color().Saturation, -35.0f);
}

TEST_F(EffectsPostTest, DisableColorAdjustSwitchesOffWhileARunningTweenKeepsWriting) {
    Build();
    effects_->AdjustColor(-35, 0.1f);
    // Two frames leave the 0.1 second tween about a third of the way through.
    Frames(2);
    effects_->DisableColorAdjust();
    EXPECT_FALSE(Color().Active);
    EXPECT_EQ(Color().Saturation, 0.0f);

    Frames(10);
    EXPECT_FALSE(Color().Active);
    // Disabling sets the saturation to 0 but does not stop the tween, which goes on to write its
    // end value. It does not switch the override back on, and a second call is needed to bring the
    // saturation back to 0.
    EXPECT_EQ(Color().Saturation, -35.0f);  // unseen while the override is off

    effects_->DisableColorAdjust();
    EXPECT_EQ(Color().Saturation, 0.0f);
}

TEST_F(EffectsPostTest, AProfileWithoutColourAdjustmentLeavesColourRequestsWithoutEffect) {
    Build(/*withColor=*/false, /*withDepth=*/true);
    EXPECT_TRUE(Logged(LogLevel::Warning, "no colour adjustment"));
    EXPECT_EQ(effects_->ColorAdjust, nullptr);
    effects_->AdjustColor(-35, 0.1f);
    effects_->DisableColorAdjust();
    Frames(10);
    // The two overrides are looked up separately, so the missing colour adjustment must not keep
    // depth of field from working.
    effects_->ToggleMenuDepth(true);
    EXPECT_TRUE(Depth().Active);
}

TEST_F(EffectsPostTest, WithoutAVolumeEveryRequestIsHarmless) {
    // This game manager is given no camera, so the search for a volume ends without one and the
    // requests below have nothing to write to.
    GameObject::Create("GameManager")->AddComponent<GameManager>();
    EffectMgr* effects = GameObject::Create("EffectMgr")->AddComponent<EffectMgr>();
    Frames(1);
    EXPECT_TRUE(Logged(LogLevel::Warning, "no post-processing volume"));
    effects->AdjustColor(-35, 0.1f);
    effects->DisableColorAdjust();
    effects->ToggleGameDepth(true);
    effects->ToggleMenuDepth(false);
    Frames(10);
    EXPECT_FALSE(effects->Volume);
}

TEST_F(EffectsPostTest, AVolumeDestroyedDuringTheTweenIsNoLongerWritten) {
    Build();
    effects_->AdjustColor(-35, 0.5f);
    Frames(2);
    Destroy(volume_->GetGameObject());
    // The tween lasts about 30 frames and 42 have run by now, so both its later steps and its end
    // fall after the destruction.
    Frames(40);  // the tween runs out without touching the freed volume
    EXPECT_FALSE(effects_->Volume);
    effects_->DisableColorAdjust();
    effects_->ToggleGameDepth(true);
}

TEST_F(EffectsPostTest, ARequestBeforeTheFirstEnablingFindsTheOverridesItself) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    volume_ = cameraObject->AddComponent<PostProcessVolume>();
    // Active starts as false, so the first check below can pass only if the request itself found
    // the override.
    volume_->Profile().Add<DepthOfField>().Active = false;
    GameObject::Create("GameManager")->AddComponent<GameManager>()->MainCamera = camera;
    EffectMgr* effects = GameObject::Create("EffectMgr")->AddComponent<EffectMgr>();
    effects->ToggleMenuDepth(true);  // the menu state may come first in the frame
    EXPECT_TRUE(Depth().Active);
    // This frame brings the first enabling, which must not undo the depth setting already made.
    Frames(1);
    EXPECT_TRUE(Depth().Active);
}

}  // namespace
