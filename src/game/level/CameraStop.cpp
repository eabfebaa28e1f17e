/*
 * A contact that passes the Target and kill-cam tests starts the splash routine, disables the
 * camera arm and remembers it in stopped_. From then on each physics step turns the arm's camera
 * to its target, until the arm is enabled again or loses its camera or target and stopped_ is
 * cleared.
 */
#include "game/level/CameraStop.h"

#include "game/flow/GameManager.h"
#include "game/level/CameraFollow.h"
#include "game/level/Target.h"
#include "platform/camera.h"
#include "platform/graphics.h"
#include "platform/physics.h"

void CameraStop::Fields(FieldVisitor& f) {
    f("ImpactEffect", ImpactEffect);
    f("Hit", Hit);
}

void CameraStop::OnTriggerEntered(Collider& col) {
    // A person's colliders sit on the bones of its ragdoll, below the object carrying the Target.
    if (!col.GetComponentInParent<Target>(true))
        return;
    GameManager* manager = GameManager::Instance();
    CameraFollow* arm = manager ? manager->CameraArm.Get() : nullptr;
    if (!arm || !arm->InKillCam)
        return;
    StartRoutine(PlaySplash(col.GetTransform().Position()));
    // Only the arm component is disabled; its object stays active, so OnFixedUpdate can go on
    // turning the camera.
    arm->SetEnabled(false);
    stopped_ = arm;
}

void CameraStop::OnFixedUpdate() {
    CameraFollow* arm = stopped_.Get();
    if (!arm)
        return;
    if (arm->Enabled() || !arm->Camera || !arm->Target) {
        stopped_ = nullptr;
        return;
    }
    arm->Camera->GetTransform().LookAt(arm->Target->Position(), Vec3::Up);
}

Routine CameraStop::PlaySplash(Vector3 pos) {
    Hit = true;
    if (ParticleSystem* splash = ImpactEffect.Get()) {
        splash->GetGameObject().SetActive(true);
        splash->Play();
        splash->GetTransform().SetPosition(pos);
    }
    co_await WaitForSeconds(SplashSeconds);
    Hit = false;
}

REGISTER_COMPONENT(CameraStop);
