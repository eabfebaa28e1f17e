/*
 * Sets the camera's vertical field of view from the screen's shape. On a narrow screen the
 * designed vertical angle is converted to a horizontal one at the target aspect, then back to a
 * vertical one at the real aspect.
 */
#include "game/level/PerfectFOV.h"

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/screen.h"

void PerfectFOV::Fields(FieldVisitor& f) {
    f("Camera", Camera);
    f("targetAspectRatio", targetAspectRatio);
    f("targetVerticalFieldOfView", targetVerticalFieldOfView);
    f("targetHorizontalFieldOfView", targetHorizontalFieldOfView);
}

void PerfectFOV::OnStart() {
    // A camera set in the scene takes precedence over the one on this object.
    if (!Camera)
        Camera = GetComponent<::Camera>();
    UpdateFOV();
}

void PerfectFOV::UpdateFOV() {
    if (!Camera) {
        Log::Error("PerfectFOV '" + Name() + "': no camera to set the field of view of");
        return;
    }
    const int height = Screen::Height();
    // The height divides the width below, so zero has to be turned away first.
    if (height <= 0) {
        Log::Error("PerfectFOV: the screen has no height; the field of view is left as it is");
        return;
    }
    const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(height);
    if (aspect < targetAspectRatio) {
        targetHorizontalFieldOfView =
            VerticalFOVtoHorizontalFOV(targetVerticalFieldOfView, targetAspectRatio);
        // With 30 degrees at 0.5625 the horizontal angle is about 17.1; on a screen of aspect 0.45
        // that needs about 37.0 degrees vertically.
        Camera->FieldOfView = HorizontalFOVtoVerticalFOV(targetHorizontalFieldOfView, aspect);
    } else {
        Camera->FieldOfView = targetVerticalFieldOfView;
    }
}

float PerfectFOV::VerticalFOVtoHorizontalFOV(float verticalFOV, float aspectRatio) {
    // The aspect ratio scales the tangent of the half angle, not the angle itself.
    const float half = verticalFOV * 0.5f * Mathf::Deg2Rad;
    return 2.0f * Mathf::Atan(Mathf::Tan(half) * aspectRatio) * Mathf::Rad2Deg;
}

float PerfectFOV::HorizontalFOVtoVerticalFOV(float horizontalFOV, float aspectRatio) {
    const float half = horizontalFOV * 0.5f * Mathf::Deg2Rad;
    return 2.0f * Mathf::Atan(Mathf::Tan(half) / aspectRatio) * Mathf::Rad2Deg;
}

REGISTER_COMPONENT(PerfectFOV);
