#pragma once
// Flies the bee: every frame it moves along its own nose at Speed, and while steering is allowed
// the finger's drag turns it. A sideways drag turns it about the world's vertical axis, a vertical
// drag raises or lowers its nose about its own right axis; the nose stays within 40 degrees of
// level and the roll at zero. There is no homing: the bee goes where its nose points.
//
// This component is the one owner of the bee's motion: the launch, the sting and explosion
// routines and the level's end change it only through Cruise, Halt and the steering operations.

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
    Vector3 LastPosition{0, 0, 0};  // pointer position of the previous sample (pixels, z 0)
    Vector3 CurrentPosition{0, 0, 0};  // pointer position of the latest sample
    Ref<::Camera> Camera;              // the main camera, taken from the game manager

    void Fields(FieldVisitor& f) override;

    // World units per second of scaled time along the nose.
    float Speed() const { return _speed; }
    // Whether the finger steers.
    bool AllowMovement() const { return _allowMovement; }

    // Flies at `multiple` times the game manager's cruising speed (the launch boost is 3, a sting
    // or explosion 0.5); steering is left as it is.
    void Cruise(float multiple);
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
    // The game manager's cruising speed; 0 without a game manager.
    static float CruisingSpeed();

    float _speed = 1;             // world units per second of scaled time
    bool _allowMovement = false;  // whether the finger steers
};
