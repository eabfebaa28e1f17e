/*
 * Keeps an on-screen marker over the current target and adds an arrow when the target is out of
 * view. The game manager's events change the target or hide the marker for good, and OnUpdate does
 * the rest. Each update checks the game state, sizes the marker by the bee's distance, sets icon
 * and arrow, and then places the marker. Placement projects the target into the viewport, corrects
 * points behind the camera and clamps the result to the padded screen.
 */
#include "game/level/TargetIndicator.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/PlayerController.h"
#include "game/level/Target.h"
#include "platform/camera.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/ui.h"

void TargetIndicator::Fields(FieldVisitor& f) {
    f("Offset", Offset);
    f("Target", Target);
    f("Camera", Camera);
    f("RectTransform", RectTransform);
    f("Icon", Icon);
    f("Arrow", Arrow);
    f("padding", padding);
}

void TargetIndicator::OnStart() {
    if (GameManager* manager = GameManager::Instance()) {
        Camera = manager->MainCamera;
        manager->OnGetNewTarget.Subscribe(*this,
                                          [this](::Target* newtarget) { SwitchTarget(newtarget); });
        manager->OnEnd.Subscribe(*this, [this] { Hide(); });
        // A target chosen before this subscription would not be announced again, so it is fetched
        // here.
        if (manager->CurrentTarget)
            Target = &manager->CurrentTarget->GetTransform();
    }
    UpdateRes();
}

// Works out to padding * width / ReferenceWidth on both axes, so twice the reference width doubles
// it. The result replaces the stored padding, so a second call would scale it again.
void TargetIndicator::UpdateRes() {
    const float width = static_cast<float>(Screen::Width());
    const float f = (width - ReferenceWidth) / ReferenceWidth * 100.0f / 100.0f;
    padding = padding + padding * f;
}

void TargetIndicator::SwitchTarget(::Target* newtarget) {
    // A null target clears the reference, and the next update then hides icon and arrow.
    Target = newtarget ? &newtarget->GetTransform() : nullptr;
}

void TargetIndicator::Hide() {
    GetGameObject().SetActive(false);
}

void TargetIndicator::ToggleTarget(bool toggle) {
    if (Icon)
        Icon->SetEnabled(toggle);
    if (Arrow)
        Arrow->SetActive(toggle);
}

void TargetIndicator::OnUpdate() {
    GameStateMgr* machine = GameStateMgr::Instance();
    if (!Target || !machine || machine->CurrentState != &machine->GameState) {
        ToggleTarget(false);
        return;
    }
    GameManager* manager = GameManager::Instance();
    const ::PlayerController* bee = manager ? manager->PlayerController.Get() : nullptr;
    const float distance =
        bee ? Vec3::Distance(bee->GetTransform().Position(), Target->Position()) : 0.0f;
    // Distance 10 or more gives full size, 7 gives 0.7, and 5 or less gives the floor of 0.5.
    const float s = Mathf::Clamp(distance * 0.1f, 0.5f, 1.0f);
    if (RectTransform)
        RectTransform->GetTransform().SetLocalScale(Vector3(s, s, s));
    if (Icon)
        Icon->GetTransform().Rotate(0, 0, -150.0f * s * Time::DeltaTime());
    // The floor means the bee is within 5 units, where the marker is hidden. A missing bee counts
    // as distance 0 and ends here too.
    if (s <= 0.5f) {
        ToggleTarget(false);
        if (Arrow)
            Arrow->SetActive(false);
        return;
    }
    // This switches the arrow on as well, so the in-view case has to switch it off again
    // afterwards.
    ToggleTarget(true);
    if (IsInView()) {
        if (Arrow)
            Arrow->SetActive(false);
    } else if (Arrow) {
        Arrow->SetActive(true);
        const Vector3 centre(static_cast<float>(Screen::Width()) * 0.5f,
                             static_cast<float>(Screen::Height()) * 0.5f, 0.0f);
        const Vector3 toward = GetTransform().Position() - centre;
        // The angle runs counterclockwise from the screen's right: a marker right of the centre
        // gives 0, one straight above gives 90.
        const float angle = Mathf::Atan2(toward.y, toward.x) * Mathf::Rad2Deg;
        Arrow->GetTransform().SetRotation(Quat::AngleAxis(angle, Vec3::Forward));
    }
    UpdateIndicatorPosition();
}

bool TargetIndicator::IsInView() const {
    if (!Camera || !Target)
        return false;
    // The depth test is needed because a point behind the camera can also project to x and y
    // between 0 and 1.
    const Vector3 v = Camera->WorldToViewportPoint(Target->Position());
    return v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1 && v.z > 0;
}

void TargetIndicator::UpdateIndicatorPosition() {
    if (!Camera || !Target)
        return;
    // Behind the camera the projection is mirrored, so it is flipped back and pushed to an edge.
    // For example (0.3, 0.6, -2) inverts to (0.7, 0.4, 0) and becomes (1, 0.4, 0), the right side.
    Vector3 v = Camera->WorldToViewportPoint(Target->Position() + Offset);
    if (v.z < 0)
        v = Vector3FixEdge(Vector3Invert(v));
    const Vector3 p = Camera->ViewportToScreenPoint(v);
    KeepCameraInside(Vector2(p.x, p.y));
}

// Limits each axis to between the padding and the screen size less the padding. At width 1080 and
// padding 50, x 2000 becomes 1030 and x -300 becomes 50.
void TargetIndicator::KeepCameraInside(Vector2 reference) {
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    const float x = reference.x < padding.x ? padding.x : std::min(reference.x, width - padding.x);
    const float y = reference.y < padding.y ? padding.y : std::min(reference.y, height - padding.y);
    if (RectTransform)
        RectTransform->GetTransform().SetPosition(Vector3(x, y, 0));
}

Vector3 TargetIndicator::Vector3Invert(Vector3 viewport_position) {
    return Vector3(1.0f - viewport_position.x, 1.0f - viewport_position.y, 0.0f);
}

// Moves the larger coordinate to 1 when it outweighs any negative one. With (-1.5, 0.4) the
// magnitude 1.5 wins, which is not the maximum, so the vector stays as it is and KeepCameraInside
// brings it to the left edge.
Vector3 TargetIndicator::Vector3FixEdge(Vector3 vector) {
    const float hi = Vector3Max(vector);
    const float lo = Vector3Min(vector);
    const float big = DirectionPreference(lo, hi);
    if (big == hi) {
        if (vector.x == hi)
            vector.x = 1;
        if (vector.y == hi)
            vector.y = 1;
    }
    return vector;
}

float TargetIndicator::Vector3Max(Vector3 vector) {
    return vector.x > vector.y ? vector.x : vector.y;
}

float TargetIndicator::Vector3Min(Vector3 vector) {
    float lowest = vector.x < vector.y ? vector.x : vector.y;
    // Capped at 0, so two positive coordinates leave the choice to the maximum.
    return lowest < 0.0f ? lowest : 0.0f;
}

float TargetIndicator::DirectionPreference(float lowerValue, float highestValue) {
    const float lower = Mathf::Abs(lowerValue);
    const float highest = Mathf::Abs(highestValue);
    // Returns a magnitude, not the signed value; Vector3FixEdge relies on this, as a negative
    // maximum can then never match.
    return lower > highest ? lower : highest;
}

REGISTER_COMPONENT(TargetIndicator);
