// Joint components: built into the physics world once both bodies are in it.

#include "engine/physics/physics_scene.h"
#include "platform/physics.h"

// A linked joint still has a record pointing here, which must be removed before this object goes
// away.
Joint::~Joint() {
    if (link_) {
        if (PhysicsScene* scene = PhysicsScene::Current())
            scene->RemoveJoint(*this);
    }
}

// These values are read when the pending joint is built; visiting them later does not rebuild a
// joint already in the world.
void Joint::Fields(FieldVisitor& f) {
    f("ConnectedBody", ConnectedBody);
    f("Anchor", Anchor);
    f("Axis", Axis);
    f("EnableCollision", EnableCollision);
}

bool Joint::IsConnected() const {
    PhysicsScene* scene = PhysicsScene::Current();
    return scene && scene->IsConnected(*this);
}

// Only queues the joint; it is built at a later Sync, once the bodies it needs are in the world.
void Joint::OnEnable() {
    if (PhysicsScene* scene = PhysicsScene::Ensure())
        scene->AddJoint(*this);
}

void Joint::OnDisable() {
    if (PhysicsScene* scene = PhysicsScene::Current())
        scene->RemoveJoint(*this);
}

void HingeJoint::Fields(FieldVisitor& f) {
    Joint::Fields(f);
    f("UseLimits", UseLimits);
    f("MinLimit", MinLimit);
    f("MaxLimit", MaxLimit);
}

void CharacterJoint::Fields(FieldVisitor& f) {
    Joint::Fields(f);
    f("SwingAxis", SwingAxis);
    f("LowTwistLimit", LowTwistLimit);
    f("HighTwistLimit", HighTwistLimit);
    f("Swing1Limit", Swing1Limit);
    f("Swing2Limit", Swing2Limit);
}

REGISTER_COMPONENT(HingeJoint);
REGISTER_COMPONENT(CharacterJoint);
