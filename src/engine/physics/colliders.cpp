// Collider components: fields on the component, read by the physics world at the next sync after
// a setter changed them.

#include <atomic>

#include "engine/physics/physics_scene.h"
#include "platform/physics.h"

namespace {
// Atomic, so colliders constructed on different threads still get distinct ids.
std::atomic<std::uint64_t> g_nextColliderId{0};
}  // namespace

// Pre-increment makes the first id 1; later colliders get higher ids, and contact pairs are
// ordered by them.
Collider::Collider() : creationId_(++g_nextColliderId) {}

Collider::~Collider() {
    if (link_) {
        if (PhysicsScene* scene = PhysicsScene::Current())
            scene->RemoveCollider(*this);
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    PhysicsScene* scene = PhysicsScene::Current();
    return scene ? scene->OwnerOf(*this) : nullptr;
}

// Works from the component's own fields and transform, not the simulation, so it needs no sync and
// also answers for a collider that is not enabled.
Vector3 Collider::ClosestPoint(Vector3 position) const {
    return ClosestPointOnShape(PhysicsAccess::ShapeOf(*this), PhysicsAccess::PoseOf(*this),
                               position);
}

void Collider::Changed() {
    if (link_) {
        if (PhysicsScene* scene = PhysicsScene::Current())
            scene->MarkColliderChanged(*this);
    }
}

void Collider::Fields(FieldVisitor& f) {
    f("IsTrigger", isTrigger_);
    f("Center", center_);
    Changed();  // a visitor may have written them
}

void Collider::OnEnable() {
    if (PhysicsScene* scene = PhysicsScene::Ensure())
        scene->AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsScene* scene = PhysicsScene::Current())
        scene->RemoveCollider(*this);
}

void BoxCollider::Fields(FieldVisitor& f) {
    // The base marks the collider changed before the size is visited; that is enough, since
    // marking only queues it and the size is read at the next sync.
    Collider::Fields(f);
    f("Size", size_);
}

void SphereCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("Radius", radius_);
}

void CapsuleCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("Radius", radius_);
    f("Height", height_);
    f("Direction", direction_);
}

REGISTER_COMPONENT(BoxCollider);
REGISTER_COMPONENT(SphereCollider);
REGISTER_COMPONENT(CapsuleCollider);
