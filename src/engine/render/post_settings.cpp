/*
 * Folds the overrides of post-processing volumes into one set of values for a camera. ResolvePost
 * starts from neutral settings and runs Blend over the enabled global volumes, then over those on
 * the camera's object, so the latter have the last word. Each Blend moves the running result
 * toward the volume's values, which makes list order matter.
 */
#include "engine/render/post_settings.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

constexpr float SensorHeightMetres = 0.024f;

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

void Blend(PostSettings& out, PostProcessVolume& volume) {
    const float w = std::clamp(volume.Weight(), 0.0f, 1.0f);
    if (w <= 0)
        return;
    VolumeProfile& profile = volume.Profile();
    ColorAdjustments* colour = nullptr;
    if (profile.TryGet(colour) && colour->Active) {
        // PostExposure counts in stops: +1 doubles, -1 halves. Two volumes at weight 0.5 asking
        // for 1 and 2 stops give 1.5, then 2.75.
        out.Exposure = Lerp(out.Exposure, std::exp2(colour->PostExposure), w);
        out.Contrast =
            Lerp(out.Contrast, 1 + std::clamp(colour->Contrast, -100.0f, 100.0f) / 100, w);
        out.HueShiftDegrees =
            Lerp(out.HueShiftDegrees, std::clamp(colour->HueShift, -180.0f, 180.0f), w);
        out.Saturation =
            Lerp(out.Saturation, 1 + std::clamp(colour->Saturation, -100.0f, 100.0f) / 100, w);
        const Color f = colour->ColorFilter;
        out.Filter = {Lerp(out.Filter.r, f.r, w), Lerp(out.Filter.g, f.g, w),
                      Lerp(out.Filter.b, f.b, w), 1};
    }
    DepthOfField* dof = nullptr;
    if (profile.TryGet(dof) && dof->Active) {
        const float scale = CocScaleOf(*dof) * w;
        if (scale > 0) {
            out.DepthOfField = true;
            out.FocusDistance = std::max(dof->FocusDistance, 0.01f);
            // The strongest blur wins, while the focus distance comes from the last volume with
            // any blur.
            out.CocScale = std::max(out.CocScale, scale);
        }
    }
}

}  // namespace

bool PostSettings::AdjustsColour() const {
    // Exact comparison works here, since untouched fields keep these very defaults.
    return Exposure != 1 || Contrast != 1 || HueShiftDegrees != 0 || Saturation != 1 ||
           Filter.r != 1 || Filter.g != 1 || Filter.b != 1;
}

float CocScaleOf(const DepthOfField& dof) {
    const float f = std::max(dof.FocalLength, 1.0f) / 1000.0f;  // metres
    const float n = std::max(dof.Aperture, 0.1f);
    // Keeps the focus beyond the focal length, so the divisor stays positive.
    const float s = std::max(dof.FocusDistance, f + 0.01f);
    return f * f / (n * (s - f)) / SensorHeightMetres;
}

float BlurDiameter(const DepthOfField& dof, float depth) {
    if (depth <= 0)
        return 0;
    const float s = std::max(dof.FocusDistance, 0.01f);
    return CocScaleOf(dof) * std::abs(depth - s) / depth;
}

PostSettings ResolvePost(const Camera& camera, const std::vector<PostProcessVolume*>& volumes) {
    PostSettings out;
    for (PostProcessVolume* v : volumes) {
        if (v->IsActiveAndEnabled() && v->IsGlobal())
            Blend(out, *v);
    }
    for (PostProcessVolume* v : volumes) {
        if (v->IsActiveAndEnabled() && !v->IsGlobal() &&
            &v->GetGameObject() == &camera.GetGameObject()) {
            Blend(out, *v);
        }
    }
    return out;
}

}  // namespace render
