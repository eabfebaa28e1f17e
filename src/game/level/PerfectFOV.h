#pragma once
// Keeps the horizontal view of the main camera on screens narrower than 9:16: there the vertical
// field of view widens so that the horizontal one stays what it is at 9:16. On 9:16 and wider
// screens the vertical field of view is targetVerticalFieldOfView. Set once, when first enabled;
// later changes of the fields have no effect.

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class Camera;

class PerfectFOV : public Component {
public:
    Ref<::Camera> Camera;                   // its own camera
    float targetAspectRatio = 0.5625f;      // width / height the view is designed for (9:16)
    float targetVerticalFieldOfView = 30;   // degrees, at targetAspectRatio and wider
    float targetHorizontalFieldOfView = 0;  // degrees, computed on narrower screens

    void Fields(FieldVisitor& f) override;

    // Sets the camera's vertical field of view for the current screen size.
    void UpdateFOV();
    // 2 atan(tan(verticalFOV / 2) * aspectRatio), in degrees.
    static float VerticalFOVtoHorizontalFOV(float verticalFOV, float aspectRatio);
    // 2 atan(tan(horizontalFOV / 2) / aspectRatio), in degrees.
    static float HorizontalFOVtoVerticalFOV(float horizontalFOV, float aspectRatio);

protected:
    void OnStart() override;
};
