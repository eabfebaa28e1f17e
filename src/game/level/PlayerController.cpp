/*
 * Drives the bee from launch to the end of the level. OnStart hides it, switches its movement off
 * and listens to the game manager, whose launch steps then boost it, slow it to cruising and hand
 * over the controls. From there trigger contacts decide: obstacles turn it, collectibles are
 * collected, static enemies kill it, and targets or explosives start a sting routine. Sting holds
 * the running routine and blocks a second one until FinishSting clears it, while IsDead lets Kill
 * take effect once. The save record picks skin, trail, followers and sting force.
 */
#include "game/level/PlayerController.h"

#include "game/core/TimeScaleMgr.h"
#include "game/level/CameraFollow.h"
#include "game/level/CameraShake.h"
#include "game/level/Collectible.h"
#include "game/level/EffectMgr.h"
#include "game/level/Explode.h"
#include "game/level/HeadshotController.h"
#include "game/level/ObjectPooler.h"
#include "game/level/PlayerMoveController.h"
#include "game/level/Target.h"
#include "game/save/SaveMgr.h"
#include "platform/camera.h"
#include "platform/graphics.h"
#include "platform/haptics.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/transform_tweens.h"

namespace {

const SaveData& Save() {
    return SaveMgr::Record();
}

// Switches a scene object on, if there is one.
void Activate(GameObject* object) {
    if (object)
        object->SetActive(true);
}

// Starts the kill cam on the camera arm, the parent of the main camera's object.
void StartKillCam(const GameManager& manager) {
    // The follow component sits on the camera's parent, so a camera without a parent simply gets
    // no kill cam. The routine is started on that component and is not the one OnEnd stops through
    // Sting.
    Transform* arm = manager.MainCamera ? manager.MainCamera->GetTransform().Parent() : nullptr;
    if (CameraFollow* follow = arm ? arm->GetComponent<CameraFollow>() : nullptr)
        follow->StartRoutine(follow->DelayKillCam());
}

}  // namespace

void PlayerController::Fields(FieldVisitor& f) {
    f("Animator", Animator);
    f("Mesh", Mesh);
    f("Explode", Explode);
    f("StingImpactEffect", StingImpactEffect);
    f("TrailParent", TrailParent);
    f("Trail", Trail);
    f("PlayerMoveController", PlayerMoveController);
    f("TriggerCollider", TriggerCollider);
    f("PhysicsCollider", PhysicsCollider);
    f("Followers", Followers);
    f("IsDead", IsDead);
}

void PlayerController::OnStart() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->OnEnd.Subscribe(*this, [this] { OnEnd(); });
        manager->OnLaunch.Subscribe(*this,
                                    [this](GameManager::LaunchStep step) { OnLaunch(step); });
    }
    // Has to come before the trail's time is set, because it is what looks up Trail. The time of 0
    // keeps the trail from showing until EnableControls raises it to 1.
    SetTrail();
    if (Trail)
        Trail->SetTime(0);
    if (PlayerMoveController)
        PlayerMoveController->SetEnabled(false);
    ToggleMesh(false);
    Set();
}

void PlayerController::Set() {
    if (Mesh) {
        Transform& skins = Mesh->GetTransform();
        // All skins are hidden first so that one at most is shown. An index outside the children
        // leaves them all hidden and Animator as it was.
        for (int i = 0; i < skins.ChildCount(); ++i)
            skins.GetChild(i)->GetGameObject().SetActive(false);
        const int skin = Save().CurrentSkin;
        if (skin >= 0 && skin < skins.ChildCount()) {
            GameObject& shown = skins.GetChild(skin)->GetGameObject();
            shown.SetActive(true);
            Animator = shown.GetComponentInChildren<::Animator>(true);
        }
    }
    SetTrail();
}

void PlayerController::SetTrail() {
    if (!TrailParent)
        return;
    // Hive 3 uses the second trail and any other hive the first.
    const int wanted = Save().CurrentHive == 3 ? 1 : 0;
    for (int i = 0; i < TrailParent->ChildCount(); ++i) {
        if (i != wanted)
            continue;
        GameObject& trail = TrailParent->GetChild(i)->GetGameObject();
        Trail = trail.GetComponent<TrailRenderer>();
        trail.SetActive(true);
    }
}

void PlayerController::ToggleMesh(bool toggle) {
    if (Mesh)
        Mesh->SetActive(toggle);
    if (!Followers)
        return;
    const SaveData& save = Save();
    // The number of followers is limited by the upgrade, by MaxFollowers and by the children that
    // exist. Each one shows the child with the bee's own skin index.
    const int shown = Mathf::Clamp(save.BaseUpgrade, 0, MaxFollowers);
    for (int i = 0; i < shown && i < Followers->ChildCount(); ++i) {
        Transform* follower = Followers->GetChild(i);
        follower->GetGameObject().SetActive(toggle);
        if (save.CurrentSkin >= 0 && save.CurrentSkin < follower->ChildCount()) {
            follower->GetChild(save.CurrentSkin)->GetGameObject().SetActive(toggle);
        }
    }
}

void PlayerController::ToggleMovement(bool toggle) {
    if (PlayerMoveController)
        PlayerMoveController->SetEnabled(toggle);
}

void PlayerController::EnableControls() {
    if (PlayerMoveController) {
        // The routine runs on the movement component, so it does not depend on the Sting handle of
        // this one.
        PlayerMoveController->StartRoutine(PlayerMoveController->EnableMovement());
    }
    if (Trail)
        Trail->SetTime(1);
}

void PlayerController::DisableControls() {
    if (PlayerMoveController)
        PlayerMoveController->DisableControl();
}

void PlayerController::OnLaunch(GameManager::LaunchStep step) {
    switch (step) {
        case GameManager::LaunchStep::Boost:
            // OnStart left the movement component disabled, so it must be enabled before the boost
            // can move the bee.
            ToggleMovement(true);
            if (PlayerMoveController)
                PlayerMoveController->Cruise(3);
            break;
        case GameManager::LaunchStep::Cruise:
            if (PlayerMoveController)
                PlayerMoveController->Cruise(1);
            break;
        case GameManager::LaunchStep::HandOver:
            EnableControls();
            break;
    }
}

// The tags are tested one after another. Targets and explosives are ignored while a sting is
// running, so overlapping colliders start one sting between them.
void PlayerController::OnTriggerEntered(Collider& col) {
    if (col.CompareTag("Obstacle") && !IsDead) {
        if (ObjectPooler* pooler = ObjectPooler::Instance()) {
            pooler->SpawnFromPool("Impact", GetTransform().Position(), Quat::Identity);
        }
        // Only the yaw is carried over; pitch and roll turn to 0, which levels the bee even when
        // BounceYaw returns the present yaw.
        DOLocalRotate(GetTransform(), Vector3(0, BounceYaw(col), 0), 0.15f);
    }
    if (col.CompareTag("Collectible")) {
        if (Collectible* key = col.GetComponent<Collectible>())
            key->Collect();
    }
    if (col.CompareTag("StaticEnemy")) {
        if (::Animator* enemy = col.GetComponent<::Animator>())
            enemy->Play("Punch");
        Kill(GameManager::DeathReasons::Hit);
    }
    if (col.CompareTag("Target")) {
        Target* target = col.GetComponent<Target>();
        if (target && !target->IsDead && !Sting) {
            Sting = StartRoutine(StingTarget(target));
            CheckForHeadshot(col.GetTransform());
        }
    }
    if (col.CompareTag("Explode") && !Sting) {
        if (::Explode* explode = col.GetComponent<::Explode>()) {
            Sting = StartRoutine(ActivateExplode(explode));
        }
    }
}

// Mirrors the horizontal heading at the obstacle's surface and returns the new yaw in degrees. The
// present yaw comes back when there is no wall to bounce off or the bee is already leaving it.
float PlayerController::BounceYaw(const Collider& obstacle) const {
    const Transform& transform = GetTransform();
    const float yaw = transform.LocalEulerAngles().y;
    // The surface's way out, seen from a point a little behind the bee on its path (the bee
    // itself may already be inside a thin or fast-met obstacle).
    const Vector3 behind = transform.Position() - transform.Forward() * 0.5f;
    const Vector3 away = behind - obstacle.ClosestPoint(behind);
    const Vector3 flat(away.x, 0, away.z);
    const float flatLength = Vec3::Magnitude(flat);
    // Floors and ceilings only level the bee out; walls turn it back into the playfield.
    if (flatLength < 1e-4f || flatLength < 0.5f * Vec3::Magnitude(away))
        return yaw;
    const Vector3 normal = flat / flatLength;
    Vector3 heading = transform.Forward();
    heading.y = 0;
    // Negative when the bee flies into the wall; zero or more means it moves along it or away, and
    // mirroring would send it back in.
    const float into = Vec3::Dot(heading, normal);
    if (into >= 0)
        return yaw;
    // Heading (0.6, 0, 0.8) against a wall with normal (0, 0, -1) gives into = -0.8 and bounced =
    // (0.6, 0, -0.8), so the yaw goes from about 37 to about 143 degrees.
    const Vector3 bounced = heading - normal * (2 * into);
    return Mathf::Atan2(bounced.x, bounced.z) * Mathf::Rad2Deg;
}

// The bonuses multiply each other: upgrade 3 gives 160, a final sting 240, skin 2 then 288 and
// hive 2 finally 316.8.
float PlayerController::StingForce(int stingUpgrade, bool finalSting, int skin, int hive) {
    float force = 100.0f + 20.0f * static_cast<float>(stingUpgrade);
    if (finalSting)
        force *= 1.5f;
    if (skin == 2)
        force *= 1.2f;
    if (hive == 2)
        force *= 1.1f;
    return force;
}

Routine PlayerController::StingTarget(Target* stung) {
    // The target may be destroyed during the waits; the Ref can be tested afterwards, which a
    // plain pointer cannot.
    const Ref<Target> target(stung);
    GameManager* manager = GameManager::Instance();
    if (!manager)
        co_return;
    if (PlayerMoveController)
        PlayerMoveController->Cruise(0.5f);
    if (Animator)
        Animator->Play("Sting");
    TimeScaleMgr::Sting();

    // Asked before EliminateTarget is called, and kept for the force calculation after the wait.
    const bool finalSting = manager->FinalSting(1);
    if (finalSting) {
        TimeScaleMgr::FinalBlow();
        StartKillCam(*manager);
        if (EffectMgr* effects = EffectMgr::Instance())
            effects->AdjustColor(-35, 0.1f);
    }

    // Separates the start of the sting animation from the hit, so vibration, effect, force, blood
    // and shake all come together after it.
    co_await WaitForSeconds(0.1f);

    if (EffectMgr* effects = EffectMgr::Instance())
        effects->HapticVibrate(HapticType::HeavyImpact);
    if (StingImpactEffect)
        Activate(&StingImpactEffect->GetGameObject());

    const SaveData& save = Save();
    const float force =
        StingForce(save.StingUpgrade, finalSting, save.CurrentSkin, save.CurrentHive);
    if (target)
        target->GetStung(force);

    if (ObjectPooler* pooler = ObjectPooler::Instance()) {
        pooler->SpawnFromPool("Blood", GetTransform().Position(), Quat::Identity);
    }
    ShakeCamera(0.05f);

    // Fetched again because the pointer from before the wait may be out of date. The target is
    // tested again too, since GetStung has run in between.
    manager = GameManager::Instance();
    if (manager && target) {
        if (GameManager::BonusLevel)
            manager->CurrentTarget = target;
        manager->EliminateTarget(target.Get());
    }

    // The controls return 0.45 seconds of game time after the sting began, counting both waits.
    co_await WaitForSeconds(0.35f);
    FinishSting();
}

// Runs like StingTarget but sets off an explosive. Outside bonus levels the final blow's slowdown
// call and colour change come at once, while the kill cam waits until the explosion has been
// activated and FinalSting(0) confirms it.
Routine PlayerController::ActivateExplode(::Explode* activated) {
    const Ref<::Explode> explode(activated);
    GameManager* manager = GameManager::Instance();
    if (!manager)
        co_return;
    if (PlayerMoveController)
        PlayerMoveController->Cruise(0.5f);
    TimeScaleMgr::Explosion();
    if (!GameManager::BonusLevel) {
        TimeScaleMgr::FinalBlow();
        if (EffectMgr* effects = EffectMgr::Instance())
            effects->AdjustColor(-35, 0.1f);
    }
    if (Animator)
        Animator->Play("Sting");

    co_await WaitForSeconds(0.1f);

    if (EffectMgr* effects = EffectMgr::Instance())
        effects->Vibrate();
    if (StingImpactEffect)
        Activate(&StingImpactEffect->GetGameObject());
    ShakeCamera(0.1f);
    if (explode)
        explode->Activate();
    manager = GameManager::Instance();
    if (manager && manager->FinalSting(0) && !GameManager::BonusLevel) {
        StartKillCam(*manager);
    }

    co_await WaitForSeconds(0.35f);
    FinishSting();
}

// Shared end of both sting routines. Clearing the handle comes last and lets OnTriggerEntered
// start the next sting.
void PlayerController::FinishSting() {
    EnableControls();
    if (EffectMgr* effects = EffectMgr::Instance())
        effects->DisableColorAdjust();
    TimeScaleMgr::BlowOver();
    Sting = RoutineHandle();
}

// Casts a thin sphere up to 10 units ahead of the bee against the head layers. A miss shows an
// emoji over the stung person, a hit on an object named "Head" shows the headshot text, and a hit
// on anything else shows nothing.
void PlayerController::CheckForHeadshot(Transform& target) {
    HeadshotController* headshots = HeadshotController::Instance();
    if (!headshots)
        return;
    const Transform& bee = GetTransform();
    RaycastHit hit;
    if (!Physics::SphereCast(bee.Position(), 0.025f, bee.Forward(), hit, 10.0f,
                             headshots->TargetLayer)) {
        Target* person = target.GetComponent<Target>();
        if (person && person->Head)
            headshots->SpawnEmoji(*person->Head);
        return;
    }
    Transform* hitTransform = hit.GetTransform();
    if (hitTransform && hitTransform->GetGameObject().Name() == "Head") {
        headshots->SpawnHeashotText(*hitTransform);
    }
}

void PlayerController::Kill(GameManager::DeathReasons reason) {
    if (IsDead)
        return;
    // Set before anything else happens, so a further contact during the steps below returns at the
    // check above.
    IsDead = true;
    if (TriggerCollider)
        TriggerCollider->SetEnabled(false);
    if (PhysicsCollider)
        PhysicsCollider->SetEnabled(false);
    // Hides the shown followers along with the bee.
    ToggleMesh(false);
    Activate(Explode.Get());
    if (PlayerMoveController)
        PlayerMoveController->SetEnabled(false);

    if (EffectMgr* effects = EffectMgr::Instance())
        effects->Vibrate();
    ShakeCamera(0.25f);

    // The manager is told last, when the bee is already hidden and its colliders and movement are
    // off.
    if (GameManager* manager = GameManager::Instance())
        manager->PlayerDied(reason);
}

void PlayerController::OnEnd() {
    // A sting left running would reach FinishSting and hand the controls back after the level has
    // ended.
    if (Sting)
        StopRoutine(Sting);
    if (Trail)
        DOTrailTime(*Trail, 0, 0.25f);
    DisableControls();
}

void PlayerController::ShakeCamera(float magnitude) const {
    GameManager* manager = GameManager::Instance();
    if (!manager || !manager->MainCamera)
        return;
    // The shake sits on the camera's own object, unlike CameraFollow, which StartKillCam looks for
    // on the parent.
    if (CameraShake* shake = manager->MainCamera->GetComponent<CameraShake>()) {
        shake->Shake(magnitude);
    }
}

REGISTER_COMPONENT(PlayerController);
