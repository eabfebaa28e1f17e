#pragma once
// What post-processing does to one camera's picture this frame, resolved from the volumes that
// reach it: every enabled global volume, then the volumes on the camera's own object, each
// blending its active overrides in by its weight.

#include <vector>

#include "platform/camera.h"
#include "platform/graphics.h"

namespace render {

struct PostSettings {
    // Colour adjustment, as factors applied in this order: exposure, contrast around mid-grey,
    // hue rotation, saturation (0 grey, 1 unchanged, 2 doubled), colour filter.
    float Exposure = 1;
    float Contrast = 1;
    float HueShiftDegrees = 0;
    float Saturation = 1;
    Color Filter = Color::White();

    // Depth of field (a thin-lens camera): sharp at FocusDistance; the blur circle's diameter at
    // depth d is CocScale * |d - FocusDistance| / d, as a fraction of the picture's height.
    bool DepthOfField = false;
    float FocusDistance = 10;
    float CocScale = 0;

    bool AdjustsColour() const;
};

PostSettings ResolvePost(const Camera& camera, const std::vector<PostProcessVolume*>& volumes);

// The thin-lens blur of a depth-of-field override: the blur circle's diameter at `depth` world
// units, as a fraction of the picture's height (a 24 mm tall sensor, world units in metres).
float BlurDiameter(const DepthOfField& dof, float depth);
// CocScale of the override (see PostSettings).
float CocScaleOf(const DepthOfField& dof);

}  // namespace render
