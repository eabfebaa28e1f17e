#include "app/autopilot.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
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
    if (!target) {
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

    const Vector3 wanted = AimPoint(*target, flying.Position()) - flying.Position();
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
