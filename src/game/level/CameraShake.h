#pragma once
// Shakes the main camera for a moment and gives every shake a short hitch of slow motion. The
// magnitude only sets how long the camera shakes (at most 0.15 seconds); the displacement is always
// up to shakeAmount. The hitch dips the time scale and the physics step and brings back, after
// about 45 milliseconds of real time, exactly the values it found (a lowered time scale too).

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Camera;

class CameraShake : public Component {
public:
    Ref<Transform> camTransform;   // the transform shaken; its own when not set in the scene
    float shakeDuration = 0;       // seconds of shaking left
    float shakeAmount = 0.8f;      // radius of the random displacement, in units
    float decreaseFactor = 1.0f;   // pace at which shakeDuration runs down (scaled seconds)
    Vector3 originalPos{0, 0, 0};  // rest local position of camTransform, taken when created
    Ref<Camera> currentActionCam;  // an alternative camera shown during the hitch, if any

    // The first shake component created (empty once it is destroyed, until another is created).
    inline static Ref<CameraShake> instance;

    void Fields(FieldVisitor& f) override;

    // Starts the hitch, then shakes for Clamp01(magnitude) * 0.15 seconds.
    void Shake(float magnitude);
    // The same, showing `actionCam` instead of camTransform's object during the hitch.
    void actionCamShake(float magnitude, Camera* actionCam);
    // The slow-motion hitch, timed in real seconds.
    Routine Hitch();

protected:
    void OnCreate() override;
    void OnUpdate() override;
};
