#pragma once
// The camera arm: chases the bee from behind with critically damped smoothing and, after the final
// blow of a level, switches to the kill cam, which flies along with the last person's thrown body
// while the camera on the arm's first child keeps looking at it.
//
//   chasing (from the scene's start) -> kill cam (0.125 s of game time after the final blow; never
//   cleared within the level) -> frozen (the component disabled by CameraStop)
//
// During the kill cam the bee is ignored entirely: Refresh() is not called. In both, the camera
// is kept out of solid colliders: when its near plane would cut into one, the arm comes nearer
// to Target until it does not.

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Camera;

class CameraFollow : public Component {
public:
    Ref<Transform> Target;  // what the arm follows: the bee, then the person's body in the kill cam
    float RotSpeed = 0;     // rotation smoothing factor per second
    Vector3 Offset{0, -0.25f, -1.37f};  // the goal in Target's local space: behind and below it
    Vector3 KillOffset{0, 0, 0};        // world offset of the arm from the body in the kill cam
    Vector3 velocity{0, 0, 0};          // running velocity of the position smoothing
    bool InKillCam = false;             // the kill cam is active
    Ref<::Camera> Camera;               // the camera on the arm's first child

    // The body of the current target the kill cam follows (third ragdoll body).
    static constexpr int KillCamBody = 2;
    // Game time from the final blow to the kill cam.
    static constexpr float KillCamDelay = 0.125f;
    // The most the chasing arm's rotation lags behind Target's, in degrees: within it the bee
    // stays in the picture of the level's camera however fast it is turned.
    static constexpr float MaxLagDegrees = 20;
    // A camera whose near plane cuts into a solid collider moves toward Target in steps of
    // ClearStep units until it is clear, but never nearer than ClosestToTarget beyond its near
    // plane.
    static constexpr float ClearStep = 0.1f;
    static constexpr float ClosestToTarget = 0.5f;

    void Fields(FieldVisitor& f) override;

    // The chase step: toward Offset behind Target, turning toward Target's rotation (at most
    // MaxLagDegrees behind it).
    void Refresh();
    // Waits KillCamDelay seconds of game time, then follows the current target's body. Started on
    // the arm by the bee's final sting and by an explosion that ends the level.
    Routine DelayKillCam();
    // Starts DelayKillCam on the arm.
    void StartKillCam();

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    // One physics step of the kill cam: keep KillOffset from the body, look at it.
    void KillCamStep();
    // Moves the arm toward Target when the camera's near plane cuts into a solid collider (a
    // wall, scenery, a body), to the nearest place on the way where it does not.
    void KeepCameraClear();
    bool CameraBlockedAt(Vector3 position) const;
};
