/*
 * Polls the pointer each frame, switches the two pictures oppositely and moves the finger only
 * while the pointer is held, so after a release it rests where the last touch was.
 */
#include "game/level/FingerPressManager.h"

#include "platform/input.h"

void FingerPressManager::Fields(FieldVisitor& f) {
    f("finger", finger);
    f("fingerUp", fingerUp);
    f("fingerDown", fingerDown);
}

void FingerPressManager::OnUpdate() {
    const bool held = Input::PointerHeld();
    if (fingerUp)
        fingerUp->SetActive(!held);
    if (fingerDown)
        fingerDown->SetActive(held);
    if (held && finger) {
        // On a screen-space canvas an element's world position is its pixel position.
        const Vector2 pointer = Input::PointerPosition();
        finger->GetTransform().SetPosition(Vector3(pointer.x, pointer.y, 0));
    }
}

REGISTER_COMPONENT(FingerPressManager);
