/*
 * Carries the bee forward and turns it by the pointer's drag. A frame moves first and reads the
 * drag afterwards, so a turn shows in the flight from the next frame on. LastPosition and
 * CurrentPosition hold the two latest pointer samples, and their difference is the drag. Speed and
 * steering are separate states: Cruise touches only the speed, DisableControl clears both at once,
 * and EnableMovement restores the speed before the steering.
 */
#include "game/level/PlayerMoveController.h"

#include "game/flow/GameManager.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/screen.h"
#include "platform/time.h"

void PlayerMoveController::Fields(FieldVisitor& f) {
    f("XRotSpeed", XRotSpeed);
    f("YRotSpeed", YRotSpeed);
    f("Speed", _speed);
    f("LastPosition", LastPosition);
    f("CurrentPosition", CurrentPosition);
    f("AllowMovement", _allowMovement);
    f("Camera", Camera);
}

void PlayerMoveController::OnStart() {
    if (GameManager* manager = GameManager::Instance())
        Camera = manager->MainCamera;
}

void PlayerMoveController::SamplePointer() {
    LastPosition = CurrentPosition;
    const Vector2 pointer = Input::PointerPosition();
    CurrentPosition = Vector3(pointer.x, pointer.y, 0);
}

void PlayerMoveController::OnUpdate() {
    Transform& transform = GetTransform();
    transform.Translate(Vec3::Forward * (_speed * Time::DeltaTime()), Space::Self);
    // Translate alone moves the bee; a velocity left on the body by a contact would otherwise
    // carry it off its nose's line.
    if (Rigidbody* body = GetComponent<Rigidbody>())
        body->SetVelocity(Vec3::Zero);

    if (!_allowMovement)
        return;

    // A new press samples at once, so the drag is measured from where the finger landed and not
    // from where the previous touch ended.
    if (Input::PointerDown())
        SamplePointer();
    if (Input::PointerHeld()) {
        SamplePointer();
        const Vector2 drag(CurrentPosition.x - LastPosition.x, CurrentPosition.y - LastPosition.y);
        const float length = Mathf::Sqrt(drag.x * drag.x + drag.y * drag.y);
        if (length >= 0.01f) {
            // A full-screen camera is assumed: the drag in pixels over the picture's size.
            const float width = Camera ? static_cast<float>(Camera->PixelWidth())
                                       : static_cast<float>(Screen::Width());
            const float height = Camera ? static_cast<float>(Camera->PixelHeight())
                                        : static_cast<float>(Screen::Height());
            // The drag is already the movement of one frame, so no delta time is applied. With a
            // rotation speed of 175, dragging a quarter of the width yaws 43.75 degrees.
            const Vector2 viewport(drag.x / width, drag.y / height);
            transform.Rotate(Vec3::Up, viewport.x * XRotSpeed, Space::World);
            transform.Rotate(Vec3::Right, -viewport.y * YRotSpeed, Space::Self);
        }
    }

    Vector3 euler = transform.LocalEulerAngles();
    euler.x = ClampAngle(euler.x, MinPitch, MaxPitch);
    euler.z = 0;
    transform.SetLocalEulerAngles(euler);
}

float PlayerMoveController::ClampAngle(float angle, float from, float to) {
    if (angle < 0)
        angle += 360;
    // Pitch above level reads as just under 360: with limits -40 and 40, 350 stays, 300 becomes
    // 320 and 60 becomes 40.
    if (angle > 180)
        return angle > from + 360 ? angle : from + 360;
    return angle < to ? angle : to;
}

float PlayerMoveController::CruisingSpeed() {
    const GameManager* manager = GameManager::Instance();
    return manager ? manager->DefaultSpeed : 0.0f;
}

void PlayerMoveController::Cruise(float multiple) {
    // Without a game manager the previous speed is kept.
    if (GameManager::Instance())
        _speed = CruisingSpeed() * multiple;
}

Routine PlayerMoveController::EnableMovement() {
    Cruise(1);
    co_await WaitForSeconds(0.5f);
    _allowMovement = true;
    SamplePointer();
}

void PlayerMoveController::EnableControl() {
    StartRoutine(EnableMovement());
}

void PlayerMoveController::DisableControl() {
    _speed = 0;
    _allowMovement = false;
}

REGISTER_COMPONENT(PlayerMoveController);
