#pragma once
// A follower bee: keeps the bee's rotation and flies toward its place next to the bee (Offset in
// the bee's local space), never faster than the bee itself flies, so it lags behind when it falls
// back. Runs after every per-frame update, once the bee has moved.

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"

class Follower : public Component {
public:
    Ref<Transform> Target;    // the bee, taken from the game manager when first enabled
    Vector3 Offset{0, 0, 0};  // the follower's place in the bee's local space
    float Speed = 0;          // the bee's forward speed, copied every frame

    void Fields(FieldVisitor& f) override {
        f("Target", Target);
        f("Offset", Offset);
        f("Speed", Speed);
    }

protected:
    void OnStart() override;
    void OnLateUpdate() override;
};
