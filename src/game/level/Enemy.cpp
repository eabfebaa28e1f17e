/*
 * Takes the bee from the game manager once, then each frame flattens the direction to it and turns
 * part of the way there. Without a target the update does nothing.
 */
#include "game/level/Enemy.h"

#include "game/flow/GameManager.h"
#include "game/level/PlayerController.h"
#include "platform/log.h"
#include "platform/time.h"

void Enemy::Fields(FieldVisitor& f) {
    f("Target", Target);
}

void Enemy::OnStart() {
    GameManager* manager = GameManager::Instance();
    if (manager)
        Target = manager->PlayerController;
    if (!Target)
        Log::Error("Enemy '" + Name() + "': the game manager knows no bee to face");
}

void Enemy::OnUpdate() {
    if (!Target)
        return;
    Transform& transform = GetTransform();
    Vector3 toBee = Target->GetTransform().Position() - transform.Position();
    toBee.y = 0;
    // Straight above or below: no horizontal direction to face, keep the current one.
    if (Vec3::SqrMagnitude(toBee) < 1e-10f)
        return;
    const Quaternion facing = Quat::LookRotation(toBee, Vec3::Up);
    // At 60 frames a second the factor is 5 / 60, about 0.083 of the remaining angle, so the turn
    // slows as it closes in.
    transform.SetRotation(Quat::Slerp(transform.Rotation(), facing, TurnRate * Time::DeltaTime()));
}

REGISTER_COMPONENT(Enemy);
