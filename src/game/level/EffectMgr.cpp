/*
 * Gates the device feedback on the saved vibration setting and drives two overrides found in the
 * main camera's volume profile. Effect requests go through LiveColorAdjust or LiveDepthOfField,
 * which run the lookup if it has not happened yet and return null when the volume or the override
 * is absent, and the request then does nothing.
 */
#include "game/level/EffectMgr.h"

#include "game/flow/GameManager.h"
#include "game/save/SaveMgr.h"
#include "platform/camera.h"
#include "platform/graphics.h"
#include "platform/log.h"
#include "platform/tween.h"

REGISTER_COMPONENT(EffectMgr);

namespace {
// Counts as off while there is no save data, so a call that comes before loading stays silent.
bool VibrationOn() {
    return SaveMgr::Data.has_value() && SaveMgr::Data->Vibrate;
}
}  // namespace

void EffectMgr::OnStart() {
    if (!looked_)
        FindOverrides();
}

// Looked up once, when first enabled, or at the first request that comes earlier.
void EffectMgr::FindOverrides() {
    // Set before the search, so a failed lookup is not repeated and its warnings are not logged
    // again on every request.
    looked_ = true;
    Volume.Reset();
    ColorAdjust = nullptr;
    DepthOfField = nullptr;
    GameManager* manager = GameManager::Instance();
    Camera* camera = manager ? manager->MainCamera.Get() : nullptr;
    if (camera)
        Volume = camera->GetComponent<PostProcessVolume>();
    if (!Volume) {
        Log::Warning("EffectMgr: the main camera has no post-processing volume");
        return;
    }
    VolumeProfile& profile = Volume->Profile();
    if (!profile.TryGet(ColorAdjust)) {
        Log::Warning("EffectMgr: the post-processing profile has no colour adjustment");
    }
    if (!profile.TryGet(DepthOfField)) {
        Log::Warning("EffectMgr: the post-processing profile has no depth of field");
    }
    // Clears whatever saturation the profile came with, so that the first tween starts from 0.
    if (ColorAdjust)
        ColorAdjust->Saturation = 0;
}

ColorAdjustments* EffectMgr::LiveColorAdjust() {
    if (!looked_)
        FindOverrides();
    // The volume is tested because ColorAdjust is a raw pointer into it and would not turn null by
    // itself when the volume is destroyed.
    return Volume ? ColorAdjust : nullptr;
}

::DepthOfField* EffectMgr::LiveDepthOfField() {
    if (!looked_)
        FindOverrides();
    return Volume ? DepthOfField : nullptr;
}

void EffectMgr::HapticVibrate(HapticType type) {
    if (VibrationOn())
        Haptics::Device().Haptic(type, /*fallbackToVibration=*/false);
}

void EffectMgr::Vibrate() {
    if (VibrationOn())
        Haptics::Device().Vibrate();
}

void EffectMgr::SetDepth(float focusDistance, float focalLength, float aperture, bool toggle) {
    ::DepthOfField* blur = LiveDepthOfField();
    if (!blur)
        return;
    // The preset is written even when toggle is false; only Active decides whether it shows.
    blur->FocusDistance = focusDistance;
    blur->FocalLength = focalLength;
    blur->Aperture = aperture;
    blur->Active = toggle;
}

void EffectMgr::ToggleGameDepth(bool toggle) {
    SetDepth(1.25f, 27.0f, 1.0f, toggle);
}

void EffectMgr::ToggleMenuDepth(bool toggle) {
    SetDepth(3.0f, 60.0f, 1.0f, toggle);
}

void EffectMgr::AdjustColor(float to, float time) {
    ColorAdjustments* color = LiveColorAdjust();
    if (!color)
        return;
    color->Active = true;
    // Overlapping tweens all write; the last update of a frame wins. A tween still running after
    // DisableColorAdjust keeps writing, unseen while the override is off.
    const Ref<PostProcessVolume> volume = Volume;
    // Both callbacks hold their own volume reference and test it on every call, since the tween
    // can outlive the volume that contains color. Reads then give 0 and writes are dropped.
    Tweens::To([volume, color] { return volume ? color->Saturation : 0.0f; },
               [volume, color](float saturation) {
                   if (volume)
                       color->Saturation = saturation;
               },
               to, time);
}

void EffectMgr::DisableColorAdjust() {
    ColorAdjustments* color = LiveColorAdjust();
    if (!color)
        return;
    color->Active = false;
    color->Saturation = 0;
}
