/*
 * Moves the camera arm in one of two modes chosen by InKillCam. While chasing, OnUpdate calls
 * Refresh each frame; once StartKillCam's delay has passed, DelayKillCam points Target at a
 * ragdoll body and OnFixedUpdate calls KillCamStep instead. Both modes smooth the position through
 * the shared velocity field, then let KeepCameraClear pull the arm in when the camera is blocked.
 */
#include "game/level/CameraFollow.h"

#include <string>

#include "game/flow/GameManager.h"
#include "game/level/Target.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"

void CameraFollow::Fields(FieldVisitor& f) {
    f("Target", Target);
    f("RotSpeed", RotSpeed);
    f("Offset", Offset);
    f("KillOffset", KillOffset);
    f("velocity", velocity);
    f("InKillCam", InKillCam);
    f("Camera", Camera);
}

void CameraFollow::OnStart() {
    Transform& arm = GetTransform();
    Transform* first = arm.ChildCount() > 0 ? arm.GetChild(0) : nullptr;
    // This replaces whatever Fields put into Camera, so the camera has to sit on the arm's first
    // child. Without one the arm still follows, but the blocking check is skipped.
    Camera = first ? first->GetComponent<::Camera>() : nullptr;
    if (!Camera)
        Log::Error("CameraFollow '" + Name() + "': the arm's first child carries no camera");
}

void CameraFollow::OnUpdate() {
    if (!InKillCam)
        Refresh();
}

void CameraFollow::OnFixedUpdate() {
    if (InKillCam)
        KillCamStep();
}

void CameraFollow::Refresh() {
    if (!Target)
        return;
    Transform& arm = GetTransform();
    const float dt = Time::DeltaTime();
    const Vector3 goal = Target->TransformPoint(Offset);
    arm.SetPosition(Vec3::SmoothDamp(arm.Position(), goal, velocity, dt, Mathf::Infinity, dt));
    // The product is the part of the remaining angle turned this frame: a RotSpeed of 5 at 0.02 s
    // covers a tenth of it.
    const Quaternion smoothed = Quat::Slerp(arm.Rotation(), Target->Rotation(), RotSpeed * dt);
    // The smoothing never lets the arm fall more than MaxLagDegrees behind the bee's turn: the
    // bee is steered in real time, also in slow motion, and a fast flick of the finger would
    // otherwise turn it out of the picture for a moment.
    const float lag = Quat::Angle(smoothed, Target->Rotation());
    // Only the excess is turned away: an arm 50 degrees behind is rotated by 30, which leaves it
    // exactly 20 behind.
    arm.SetRotation(lag > MaxLagDegrees
                        ? Quat::RotateTowards(smoothed, Target->Rotation(), lag - MaxLagDegrees)
                        : smoothed);
    KeepCameraClear();
}

bool CameraFollow::CameraBlockedAt(Vector3 position) const {
    const float radius = Camera ? Camera->NearClipPlane : 0;
    for (Collider* collider : Physics::OverlapSphere(position, radius, Physics::AllLayers,
                                                     QueryTriggerInteraction::Ignore)) {
        // The bee's own shapes are what the camera looks at, not something in the way.
        if (Target && !InKillCam && collider->GetTransform().IsChildOf(*Target))
            continue;
        return true;
    }
    return false;
}

void CameraFollow::KeepCameraClear() {
    if (!Target || !Camera)
        return;
    const Vector3 from = Camera->GetTransform().Position();
    if (!CameraBlockedAt(from))
        return;
    // The nearest clear place on the way to Target, stopping short of Target itself.
    const Vector3 toTarget = Target->Position() - from;
    const float distance = Vec3::Magnitude(toTarget);
    // At a distance of 2 with a near plane of 0.1, places up to 1.4 units along the way are tried.
    // A positive reach also means that distance is not zero in the division below.
    const float reach = distance - Camera->NearClipPlane - ClosestToTarget;
    if (reach <= 0)
        return;
    const Vector3 direction = toTarget / distance;
    for (float step = ClearStep; step <= reach; step += ClearStep) {
        const Vector3 candidate = from + direction * step;
        if (!CameraBlockedAt(candidate)) {
            Transform& arm = GetTransform();
            // The camera is a child of the arm, so shifting the arm by the camera's displacement
            // puts the camera on the candidate. If no candidate is clear, the arm stays where it
            // is.
            arm.SetPosition(arm.Position() + (candidate - from));
            return;
        }
    }
}

Routine CameraFollow::DelayKillCam() {
    co_await WaitForSeconds(KillCamDelay);
    // Set only after the wait, so the chase goes on during the delay. It stays set even when no
    // body is found below, and the kill cam then follows the old Target.
    InKillCam = true;
    GameManager* manager = GameManager::Instance();
    const ::Target* person = manager ? manager->CurrentTarget.Get() : nullptr;
    Rigidbody* body = nullptr;
    if (person && static_cast<int>(person->RigidBodies.size()) > KillCamBody)
        body = person->RigidBodies[KillCamBody].Get();
    if (body) {
        Target = &body->GetTransform();
    } else {
        Log::Error("CameraFollow: the current target has no body " + std::to_string(KillCamBody) +
                   " to follow; the kill cam keeps its target");
    }
    if (Target && Camera)
        KillOffset = Camera->GetTransform().Position() - Target->Position();
}

void CameraFollow::StartKillCam() {
    StartRoutine(DelayKillCam());
}

void CameraFollow::KillCamStep() {
    if (!Target)
        return;
    Transform& arm = GetTransform();
    const float step = Time::FixedDeltaTime();
    const Vector3 goal = Target->Position() + KillOffset;
    arm.SetPosition(Vec3::SmoothDamp(arm.Position(), goal, velocity, step, Mathf::Infinity, step));
    KeepCameraClear();
    // Aiming comes last because the smoothing and KeepCameraClear both move the camera; an earlier
    // aim would be off by that movement.
    if (Camera)
        Camera->GetTransform().LookAt(Target->Position(), Vec3::Up);
}

REGISTER_COMPONENT(CameraFollow);
