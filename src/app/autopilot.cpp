#include "app/autopilot.h"

#include <algorithm>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/Collectible.h"
#include "game/level/Enemy.h"
#include "game/level/Explode.h"
#include "game/level/PlayerController.h"
#include "game/level/PlayerMoveController.h"
#include "game/level/Target.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/screen.h"

namespace {

// The person to fly at: the current target while it lives, else the nearest living one (in a
// bonus level every sting makes the stung person the current target).
Target* Goal(const GameManager& manager, Vector3 from) {
    if (manager.CurrentTarget && !manager.CurrentTarget->IsDead)
        return manager.CurrentTarget.Get();
    Target* nearest = nullptr;
    float best = Mathf::Infinity;
    for (const Ref<Target>& candidate : manager.Targets) {
        if (!candidate || candidate->IsDead)
            continue;
        const float distance = Vec3::Distance(candidate->GetTransform().Position(), from);
        if (distance < best) {
            best = distance;
            nearest = candidate.Get();
        }
    }
    return nearest;
}

// Where to aim at a person: the point of its collider nearest to the bee, else its position.
Vector3 AimPoint(const Target& target, Vector3 from) {
    if (const Collider* body = target.GetComponent<Collider>(); body && body->Enabled()) {
        return body->ClosestPoint(from);
    }
    return target.GetTransform().Position();
}

// Heading of a direction in degrees (0 along +z, positive toward +x) and its pitch (positive when
// pointing down, as the engine measures a nose tipped down).
float Yaw(Vector3 direction) {
    return Mathf::Atan2(direction.x, direction.z) * Mathf::Rad2Deg;
}
float Pitch(Vector3 direction) {
    const float length = Vec3::Magnitude(direction);
    if (length <= 1e-5f)
        return 0;
    return -Mathf::Asin(Mathf::Clamp(direction.y / length, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

// A collider that still takes part: enabled on an active object.
const Collider* Live(const Component& thing) {
    const Collider* volume = thing.GetComponent<Collider>();
    return volume && volume->IsActiveAndEnabled() ? volume : nullptr;
}

Vector3 Flat(Vector3 v) {
    return Vector3(v.x, 0, v.z);
}

// How far an enemy's middle must stay from the bee's path, across the ground.
constexpr float EnemyClearance = 1.6f;

// The point to fly at on the way to `goal`: `goal` itself when the straight path is clear of
// enemies, else a point beside the first enemy in the way, on the side the path already leans to.
Vector3 Detour(Vector3 from, Vector3 goal, const std::vector<Enemy*>& enemies) {
    for (int pass = 0; pass < 3; ++pass) {
        const Vector3 path = Flat(goal - from);
        const float length = Vec3::Magnitude(path);
        if (length < 1e-3f)
            return goal;
        const Vector3 along = path / length;
        const Enemy* nearest = nullptr;
        float nearestAt = Mathf::Infinity;
        Vector3 nearestOff;
        for (const Enemy* enemy : enemies) {
            const Vector3 toEnemy = Flat(enemy->GetTransform().Position() - from);
            const float at = Vec3::Dot(toEnemy, along);
            if (at < -0.3f || at > length + EnemyClearance)
                continue;
            const Vector3 off = toEnemy - along * at;
            if (Vec3::Magnitude(off) < EnemyClearance && at < nearestAt) {
                nearest = enemy;
                nearestAt = at;
                nearestOff = off;
            }
        }
        if (!nearest)
            return goal;
        Vector3 side = Vector3(along.z, 0, -along.x);  // to the right of the path
        if (Vec3::Dot(side, nearestOff) > 0)
            side = side * -1.0f;  // the enemy is on the right: pass it on the left
        const Vector3 around =
            Flat(nearest->GetTransform().Position()) + side * (EnemyClearance * 1.5f);
        goal = Vector3(around.x, from.y, around.z);
    }
    return goal;
}

// A key or barrel worth the short way round: a live key close ahead, or an intact barrel close to
// the target with at least one more living person around it.
const Component* OnTheWay(Vector3 from, Vector3 heading, const Target& target,
                          const std::vector<Target*>& people) {
    for (const Collectible* key : FindObjectsOfType<Collectible>()) {
        if (!Live(*key))
            continue;
        const Vector3 to = key->GetTransform().Position() - from;
        const float distance = Vec3::Magnitude(to);
        if (distance < 5 && Vec3::Dot(to, heading) > 0.6f * distance)
            return key;
    }
    const Vector3 aim = target.GetTransform().Position();
    for (const Explode* barrel : FindObjectsOfType<Explode>()) {
        if (!Live(*barrel))
            continue;
        const Vector3 at = barrel->GetTransform().Position();
        if (Vec3::Distance(at, aim) > 4 || Vec3::Distance(at, from) > Vec3::Distance(aim, from))
            continue;
        int caught = 0;
        for (const Target* person : people) {
            if (!person->IsDead && Vec3::Distance(person->GetTransform().Position(), at) < 4)
                ++caught;
        }
        if (caught >= 2)
            return barrel;
    }
    return nullptr;
}

// The nearest intact explosive object: the goal where there is nobody to sting (the bonus level
// in which the bee frees its kin from their cages).
const Explode* NearestExplosive(Vector3 from) {
    const Explode* nearest = nullptr;
    float best = 0;
    for (const Explode* barrel : FindObjectsOfType<Explode>()) {
        if (!Live(*barrel))
            continue;
        const float distance = Vec3::Distance(barrel->GetTransform().Position(), from);
        if (!nearest || distance < best) {
            nearest = barrel;
            best = distance;
        }
    }
    return nearest;
}

}  // namespace

void Autopilot::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled_)
        Release();
}

void Autopilot::Release() {
    if (holding_)
        backend_.SetPointer(false, backend_.PointerPosition());
    holding_ = false;
}

void Autopilot::BeforeFrame() {
    if (!enabled_)
        return;
    GameManager* manager = FindObjectOfType<GameManager>();
    GameStateMgr* machine = FindObjectOfType<GameStateMgr>();
    ::PlayerController* bee = manager ? manager->PlayerController.Get() : nullptr;
    PlayerMoveController* steering = bee ? bee->PlayerMoveController.Get() : nullptr;
    const bool playing = machine && machine->CurrentState == &machine->GameState;
    if (!playing || !bee || bee->IsDead || !steering || !steering->IsActiveAndEnabled() ||
        !steering->AllowMovement()) {
        Release();
        return;
    }
    const Transform& flying = bee->GetTransform();
    Target* target = Goal(*manager, flying.Position());
    const Explode* cage = target ? nullptr : NearestExplosive(flying.Position());
    if (!target && !cage) {
        Release();
        return;
    }

    const float width = steering->Camera ? static_cast<float>(steering->Camera->PixelWidth())
                                         : static_cast<float>(Screen::Width());
    const float height = steering->Camera ? static_cast<float>(steering->Camera->PixelHeight())
                                          : static_cast<float>(Screen::Height());
    const Vector2 centre(static_cast<float>(Screen::Width()) * 0.5f,
                         static_cast<float>(Screen::Height()) * 0.5f);
    if (!holding_ || !backend_.PointerHeld()) {
        // A touch-down never turns the bee; the drag starts with the next frame.
        backend_.SetPointer(true, centre);
        holding_ = true;
        return;
    }

    // The goal: the target, or a key or barrel on the way (without people, the nearest intact
    // explosive object); then around any enemy in between.
    const Vector3 from = flying.Position();
    std::vector<Target*> people;
    for (const Ref<Target>& person : manager->Targets) {
        if (person)
            people.push_back(person.Get());
    }
    const auto pointOf = [&](const Component& thing) {
        const Collider* volume = Live(thing);
        return volume ? volume->ClosestPoint(from) : thing.GetTransform().Position();
    };
    Vector3 goal = target ? AimPoint(*target, from) : pointOf(*cage);
    if (target) {
        if (const Component* extra = OnTheWay(from, flying.Forward(), *target, people))
            goal = pointOf(*extra);
    }
    std::vector<Enemy*> enemies;
    for (Enemy* enemy : FindObjectsOfType<Enemy>()) {
        if (Live(*enemy))
            enemies.push_back(enemy);
    }
    const Vector3 wanted = Detour(from, goal, enemies) - from;
    const Vector3 nose = flying.Forward();
    const float turn =
        Mathf::Clamp(Mathf::DeltaAngle(Yaw(nose), Yaw(wanted)), -MaxTurnPerFrame, MaxTurnPerFrame);
    const float wantedPitch =
        Mathf::Clamp(Pitch(wanted), PlayerMoveController::MinPitch, PlayerMoveController::MaxPitch);
    const float dive = Mathf::Clamp(wantedPitch - Pitch(nose), -MaxTurnPerFrame, MaxTurnPerFrame);

    // The steering turns XRotSpeed degrees per picture width and tips the nose down by YRotSpeed
    // degrees per picture height dragged downward.
    const Vector2 drag(steering->XRotSpeed != 0 ? turn / steering->XRotSpeed * width : 0,
                       steering->YRotSpeed != 0 ? -dive / steering->YRotSpeed * height : 0);
    const Vector2 next = backend_.PointerPosition() + drag;
    const float margin =
        0.05f * std::min(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    if (next.x < margin || next.y < margin ||
        next.x > static_cast<float>(Screen::Width()) - margin ||
        next.y > static_cast<float>(Screen::Height()) - margin) {
        // Out of room: lift the finger and put it down in the middle again.
        Release();
        return;
    }
    backend_.MovePointer(next);
}
