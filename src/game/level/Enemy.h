#pragma once
// A level enemy that keeps turning about the vertical axis to face the bee; it never moves. An
// enemy that punches carries the "StaticEnemy" tag and an animation controller with a "Punch"
// state, which the bee plays when it flies into it.

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class PlayerController;

class Enemy : public Component {
public:
    // The bee, taken from the game manager when first enabled.
    Ref<PlayerController> Target;

    // Fraction of the remaining turn per second of scaled game time (as a slerp factor).
    static constexpr float TurnRate = 5;

    void Fields(FieldVisitor& f) override;

protected:
    void OnStart() override;
    void OnUpdate() override;
};
