/*
 * Takes the bee's transform once, then in each late update copies its speed and rotation and steps
 * toward the offset point. Without a bee it stays put.
 */
#include "game/level/Follower.h"

#include "game/flow/GameManager.h"
#include "game/level/PlayerController.h"
#include "game/level/PlayerMoveController.h"
#include "platform/log.h"
#include "platform/time.h"

void Follower::OnStart() {
    GameManager* manager = GameManager::Instance();
    if (manager && manager->PlayerController) {
        Target = &manager->PlayerController->GetTransform();
    } else {
        Log::Error("Follower '" + Name() + "': the game manager knows no bee to follow");
    }
}

void Follower::OnLateUpdate() {
    if (!Target)
        return;
    // If the bee has no steering component, the previous Speed stays in use.
    if (PlayerMoveController* steering = Target->GetComponent<PlayerMoveController>()) {
        Speed = steering->Speed();
    }
    Transform& transform = GetTransform();
    transform.SetRotation(Target->Rotation());
    const Vector3 goal = Target->TransformPoint(Offset);
    // With Speed 6 and a frame of 0.02 seconds, the step is at most 0.12 units.
    transform.SetPosition(Vec3::MoveTowards(transform.Position(), goal, Speed * Time::DeltaTime()));
}

REGISTER_COMPONENT(Follower);
