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
    arm.SetRotation(Quat::Slerp(arm.Rotation(), Target->Rotation(), RotSpeed * dt));
}

Routine CameraFollow::DelayKillCam() {
    co_await WaitForSeconds(KillCamDelay);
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
    if (Camera)
        Camera->GetTransform().LookAt(Target->Position(), Vec3::Up);
}

REGISTER_COMPONENT(CameraFollow);
