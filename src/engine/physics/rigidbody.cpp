// The Rigidbody component: settings kept on the component, state kept by the physics world while
// the body is in it.

#include <algorithm>

#include "engine/physics/physics_scene.h"
#include "platform/physics.h"

namespace {
// Non-null only while a scene exists and holds this body, so callers may use Current() again right
// after without another check. It never creates the scene: reading a velocity must not start the
// physics.
SimBody* SimOf(const Rigidbody& body) {
    PhysicsScene* scene = PhysicsScene::Current();
    return scene ? scene->SimOf(body) : nullptr;
}

void Apply(Rigidbody& body) {
    if (PhysicsScene* scene = PhysicsScene::Current())
        scene->ApplyBodySettings(body);
}
}  // namespace

// An unlinked body has nothing to take out of the world. Current() is used because destroying a
// component must not bring a scene into being.
Rigidbody::~Rigidbody() {
    if (link_) {
        if (PhysicsScene* scene = PhysicsScene::Current())
            scene->RemoveBody(*this);
    }
}

void Rigidbody::SetMass(float mass) {
    // The floor keeps the mass positive and its inverse finite: SetMass(0) and SetMass(-3) both
    // store 1e-7.
    mass_ = std::max(mass, 1e-7f);
    Apply(*this);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    Apply(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    Apply(*this);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    Apply(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic)
        return;
    isKinematic_ = kinematic;
    // In the world, the scene carries out the switch. Outside it, the stored velocities are
    // cleared in both directions; otherwise a velocity set before turning kinematic would reappear
    // when the body turns dynamic again, since the velocity setters ignore kinematic bodies.
    if (SimOf(*this)) {
        Apply(*this);
    } else {
        velocity_ = Vector3(0, 0, 0);
        angularVelocity_ = Vector3(0, 0, 0);
    }
}

Vector3 Rigidbody::Velocity() const {
    SimBody* sim = SimOf(*this);
    return sim ? PhysicsScene::Current()->World().LinearVelocity(sim) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (isKinematic_)
        return;
    // The value goes to one place only: the simulated body if there is one, else the field,
    // matching where Velocity() reads.
    if (SimBody* sim = SimOf(*this)) {
        PhysicsScene::Current()->World().SetLinearVelocity(sim, velocity);
    } else {
        velocity_ = velocity;
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    SimBody* sim = SimOf(*this);
    return sim ? PhysicsScene::Current()->World().AngularVelocity(sim) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
    if (isKinematic_)
        return;
    if (SimBody* sim = SimOf(*this)) {
        PhysicsScene::Current()->World().SetAngularVelocity(sim, velocity);
    } else {
        angularVelocity_ = velocity;
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    SimBody* sim = SimOf(*this);
    if (!sim || isKinematic_)
        return;
    // Pushes add up per mode: two Force calls of (0, 3, 0) leave (0, 6, 0) pending. The modes need
    // separate sums because they differ in whether mass and step length count. Without a simulated
    // body the push is dropped, not stored for later as a velocity is.
    PendingPush& push = PhysicsScene::Current()->World().Pending(sim);
    switch (mode) {
        case ForceMode::Force:
            push.Force += force;
            break;
        case ForceMode::Acceleration:
            push.Acceleration += force;
            break;
        case ForceMode::Impulse:
            push.Impulse += force;
            break;
        case ForceMode::VelocityChange:
            push.VelocityChange += force;
            break;
    }
}

void Rigidbody::MovePosition(Vector3 position) {
    // The null pointer marks the part that is not requested, so a position move carries no
    // rotation, and MoveRotation the reverse.
    if (PhysicsScene* scene = PhysicsScene::Current())
        scene->RequestMove(*this, &position, nullptr);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (PhysicsScene* scene = PhysicsScene::Current())
        scene->RequestMove(*this, nullptr, &rotation);
}

Vector3 Rigidbody::Position() const {
    // The simulated pose wins over the transform. After game code moves the transform, the two can
    // differ until the next sync.
    SimBody* sim = SimOf(*this);
    return sim ? PhysicsScene::Current()->World().BodyPose(sim).Position
               : GetTransform().Position();
}

Quaternion Rigidbody::Rotation() const {
    SimBody* sim = SimOf(*this);
    return sim ? PhysicsScene::Current()->World().BodyPose(sim).Rotation
               : GetTransform().Rotation();
}

bool Rigidbody::IsSleeping() const {
    SimBody* sim = SimOf(*this);
    // Kinematic bodies and bodies outside the world report false, so false does not imply that the
    // body is being simulated.
    return sim && !isKinematic_ && !PhysicsScene::Current()->World().IsAwake(sim);
}

void Rigidbody::WakeUp() {
    if (SimBody* sim = SimOf(*this))
        PhysicsScene::Current()->World().WakeUp(sim);
}

void Rigidbody::Fields(FieldVisitor& f) {
    f("Mass", mass_);
    f("Drag", drag_);
    f("AngularDrag", angularDrag_);
    f("UseGravity", useGravity_);
    f("IsKinematic", isKinematic_);
    // A visitor may have written them: the next sync applies them.
    if (PhysicsScene* scene = PhysicsScene::Current())
        scene->MarkBodyChanged(*this);
}

void Rigidbody::OnEnable() {
    // Fields() can fill in a mass without passing through SetMass, so the floor is repeated before
    // the body enters the world. This is the one place here that creates the scene on demand.
    mass_ = std::max(mass_, 1e-7f);
    if (PhysicsScene* scene = PhysicsScene::Ensure())
        scene->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsScene* scene = PhysicsScene::Current())
        scene->RemoveBody(*this);
}

REGISTER_COMPONENT(Rigidbody);
