#pragma once
// Flies the bee: every frame it moves along its own nose at Speed, and while steering is allowed
// the finger's drag turns it. A sideways drag turns it about the world's vertical axis, a vertical
// drag raises or lowers its nose about its own right axis; the nose stays within 40 degrees of
// level and the roll at zero. There is no homing: the bee goes where its nose points.
//
// Speed and AllowMovement are written from outside: the launch, the sting and explosion routines,
// the level's end and the game state's exit.

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Camera;

class PlayerMoveController : public Component {
public:
    float XRotSpeed = 175;          // degrees of yaw for a drag across the camera's full width
    float YRotSpeed = 175;          // degrees of pitch for a drag across the camera's full height
    float Speed = 1;                // world units per second of scaled time
    Vector3 LastPosition{0, 0, 0};  // pointer position of the previous sample (pixels, z 0)
    Vector3 CurrentPosition{0, 0, 0};  // pointer position of the latest sample
    bool AllowMovement = false;        // whether the finger steers
    Ref<::Camera> Camera;              // the main camera, taken from the game manager

    void Fields(FieldVisitor& f) override;

    // Full default speed at once, steering half a second of scaled time later, with the pointer
    // position of that moment as the reference (so the bee does not jump).
    Routine EnableMovement();
    // Starts EnableMovement on this component.
    void EnableControl();
    // Stops the bee and takes steering away.
    void DisableControl();

    // The pitch limiter: an angle above 180 (nose up) is kept at or above from + 360, any other at
    // or below `to`; negative angles are read as angle + 360.
    static float ClampAngle(float angle, float from, float to);

    // The pitch limits of the nose, in degrees (negative: nose up).
    static constexpr float MinPitch = -40;
    static constexpr float MaxPitch = 40;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    // Shifts the latest sample into LastPosition and stores the pointer position.
    void SamplePointer();
};
