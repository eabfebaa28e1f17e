#pragma once
// The level's feedback service: haptics and the device's vibration, both only while the player has
// vibration switched on, and the two post-processing effects of the main camera: the desaturation
// of the slow-motion moments and the depth-of-field blur, with one preset for play and one for the
// menu.

#include <string_view>

#include "game/core/Singleton.h"
#include "platform/haptics.h"
#include "platform/object.h"

struct ColorAdjustments;
struct DepthOfField;
class PostProcessVolume;

class EffectMgr : public Singleton<EffectMgr> {
public:
    static constexpr std::string_view FullTypeName = "EffectMgr";

    // Found when the component is first enabled. The two overrides live inside the volume and are
    // only touched while Volume does; either is empty when the volume's profile lacks it.
    Ref<PostProcessVolume> Volume;            // the main camera's post-processing volume
    ColorAdjustments* ColorAdjust = nullptr;  // its colour adjustment (saturation used)
    ::DepthOfField* DepthOfField = nullptr;   // its depth of field

    // One haptic of `type`, if vibration is on; a device without haptics stays silent.
    void HapticVibrate(HapticType type);
    // One plain device vibration, if vibration is on.
    void Vibrate();
    // The play preset (focus 1.25, focal length 27, aperture 1); the blur on or off.
    void ToggleGameDepth(bool toggle);
    // The menu preset (focus 3, focal length 60, aperture 1); the blur on or off.
    void ToggleMenuDepth(bool toggle);
    // Switches the colour adjustment on and tweens its saturation to `to` over `time` seconds.
    void AdjustColor(float to, float time);
    // Switches the colour adjustment off with its saturation back at 0.
    void DisableColorAdjust();

protected:
    void OnStart() override;

private:
    void FindOverrides();
    ColorAdjustments* LiveColorAdjust();
    ::DepthOfField* LiveDepthOfField();
    void SetDepth(float focusDistance, float focalLength, float aperture, bool toggle);

    bool looked_ = false;  // the overrides have been looked up
};
