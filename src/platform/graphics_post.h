#pragma once
// Post-processing (included by platform/graphics.h): a volume on a camera's object holds a profile,
// and the profile holds overrides, at most one of each kind. An override changes the picture only
// while it is active and its volume is enabled. Game code fetches an override with TryGet, which
// fails when the content's profile has none of that kind; callers must handle that.
//
// In scene files the profile lists the kinds it has and the values of each:
//   {"type": "PostProcessVolume",
//    "Profile": {"Overrides": ["ColorAdjustments", "DepthOfField"],
//                "ColorAdjustments": {"Active": false, "Saturation": 0},
//                "DepthOfField": {"Active": false, "FocusDistance": 3}}}

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/scene.h"

// Colour grading of the whole picture.
struct ColorAdjustments {
    static constexpr std::string_view KindName = "ColorAdjustments";
    bool Active = true;
    float PostExposure = 0;              // brightness in photographic stops
    float Contrast = 0;                  // -100 (flat) to 100
    float HueShift = 0;                  // degrees, -180 to 180
    float Saturation = 0;                // -100 (grey) to 100; values beyond are clamped when drawn
    Color ColorFilter = Color::White();  // multiplies every pixel

    void Fields(FieldVisitor& f) {
        f("Active", Active);
        f("PostExposure", PostExposure);
        f("Contrast", Contrast);
        f("HueShift", HueShift);
        f("Saturation", Saturation);
        f("ColorFilter", ColorFilter);
    }
};

// A camera-like blur of what lies off the focus distance.
struct DepthOfField {
    static constexpr std::string_view KindName = "DepthOfField";
    bool Active = true;
    float FocusDistance = 10;  // world units from the camera to the sharp plane
    float FocalLength = 50;    // millimetres; longer blurs more
    float Aperture = 5.6f;     // f-number; smaller blurs more

    void Fields(FieldVisitor& f) {
        f("Active", Active);
        f("FocusDistance", FocusDistance);
        f("FocalLength", FocalLength);
        f("Aperture", Aperture);
    }
};

// The override kinds a profile can hold.
template <class T>
concept VolumeOverride = std::is_same_v<T, ColorAdjustments> || std::is_same_v<T, DepthOfField>;

// The overrides of one volume. An override's address stays the same for the profile's life, so a
// pointer from TryGet may be kept as long as the volume lives.
class VolumeProfile {
public:
    // Points `out` at the override of kind T and returns true, or clears `out` and returns false
    // when the profile has none.
    template <VolumeOverride T>
    bool TryGet(T*& out) {
        out = Has<T>() ? &Slot<T>() : nullptr;
        return out != nullptr;
    }
    template <VolumeOverride T>
    bool Has() const {
        return std::find(kinds_.begin(), kinds_.end(), T::KindName) != kinds_.end();
    }
    // Gives the profile an override of kind T (default values) unless it has one; returns it.
    template <VolumeOverride T>
    T& Add() {
        if (!Has<T>()) {
            kinds_.emplace_back(T::KindName);
            Slot<T>() = T{};
        }
        return Slot<T>();
    }
    template <VolumeOverride T>
    void Remove() {
        std::erase(kinds_, std::string(T::KindName));
    }
    // The kinds listed, as written in the content (unknown names are kept and ignored).
    const std::vector<std::string>& Kinds() const { return kinds_; }
    // Whether `kind` names an override kind this build knows.
    static bool IsKnownKind(std::string_view kind) {
        return kind == ColorAdjustments::KindName || kind == DepthOfField::KindName;
    }

    void Fields(FieldVisitor& f) {
        f("Overrides", kinds_);
        f("ColorAdjustments", colorAdjustments_);
        f("DepthOfField", depthOfField_);
    }

private:
    template <VolumeOverride T>
    T& Slot() {
        if constexpr (std::is_same_v<T, ColorAdjustments>) {
            return colorAdjustments_;
        } else {
            return depthOfField_;
        }
    }

    std::vector<std::string> kinds_;
    ColorAdjustments colorAdjustments_;
    DepthOfField depthOfField_;
};

// Applies its profile to the picture of the camera on the same object (or to every camera when
// global), blended by Weight. An unknown override kind in the content is reported when the volume
// is created.
class PostProcessVolume final : public Component {
public:
    VolumeProfile& Profile() { return profile_; }
    const VolumeProfile& Profile() const { return profile_; }
    bool IsGlobal() const { return isGlobal_; }  // applies to every camera, not just its own
    void SetGlobal(bool global) { isGlobal_ = global; }
    float Weight() const { return weight_; }  // 0 (no effect) to 1 (full effect)
    void SetWeight(float weight) { weight_ = weight; }

    void Fields(FieldVisitor& f) override;

protected:
    void OnCreate() override;

private:
    VolumeProfile profile_;
    bool isGlobal_ = true;
    float weight_ = 1;
};
