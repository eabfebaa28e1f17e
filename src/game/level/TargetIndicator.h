#pragma once
// Shows the player where the current person to sting is, on a screen-space canvas (its positions
// are screen pixels). While the person is in view it sits over the person with a spinning icon;
// off screen or behind the camera it sticks to the screen border and an arrow points from the
// screen centre toward it. It grows with distance, hides when the bee is within 5 units of the
// person, works only during play, and hides for good when the level ends.

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"

class Camera;
class Image;
class RectTransform;
class Target;

class TargetIndicator : public Component {
public:
    Vector3 Offset{0, 0, 0};             // world offset added to the person's position for placing
    Ref<Transform> Target;               // the person pointed at
    Ref<::Camera> Camera;                // the main camera
    Ref<::RectTransform> RectTransform;  // the rectangle that is scaled and moved
    Ref<Image> Icon;                     // the target icon; spins
    Ref<GameObject> Arrow;               // shown for persons out of view
    // Least distance from the left/right (x) and bottom/top (y) borders, in pixels at a screen
    // width of 960; scaled to the real width when first enabled.
    Vector2 padding{0, 0};

    // The screen width the padding is given for.
    static constexpr float ReferenceWidth = 960;

    void Fields(FieldVisitor& f) override;

    // Scales padding (both components) by screen width / ReferenceWidth.
    void UpdateRes();
    // Points at `newtarget` from the next frame on.
    void SwitchTarget(::Target* newtarget);
    // Deactivates the indicator's own object (at the level's end, for good).
    void Hide();
    // Shows or hides the icon and the arrow together.
    void ToggleTarget(bool toggle);

    // Whether the person (without Offset) lies strictly inside the viewport, in front of the
    // camera.
    bool IsInView() const;
    // Places the rectangle at the person's screen point, mirrored when behind the camera, kept
    // padding away from the borders.
    void UpdateIndicatorPosition();
    // Clamps a screen point to padding from every border and moves the rectangle there.
    void KeepCameraInside(Vector2 reference);

    // (1 - x, 1 - y, 0): a point behind the camera mirrored through the viewport centre.
    static Vector3 Vector3Invert(Vector3 viewport_position);
    // Pushes a point to the right or top border (x or y equal to the larger of the two become 1)
    // when that larger value is not outweighed by a negative one; else returns it unchanged.
    static Vector3 Vector3FixEdge(Vector3 vector);
    static float Vector3Max(Vector3 vector);  // the larger of x and y
    static float Vector3Min(Vector3 vector);  // the smallest of x, y and 0
    // The larger of |lowerValue| and |highestValue|.
    static float DirectionPreference(float lowerValue, float highestValue);

protected:
    void OnStart() override;
    void OnUpdate() override;
};
