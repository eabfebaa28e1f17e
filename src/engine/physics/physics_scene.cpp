/*
 * Keeps components and the physics world in step: transforms and fields flow in before a step,
 * body poses flow back after it, and new trigger overlaps are then reported to the objects. A
 * registered component has a record, reached through its link pointer, that ties it to its
 * simulation object; a changed transform finds its records through its watch node. Most changes
 * only set dirty marks, which Sync works off in a fixed order: ownership, bodies, joints,
 * colliders. The single scene lives in g_current from first need until the engine shuts down.
 */
#include "engine/physics/physics_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/engine.h"
#include "engine/scene/engine_state.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/scene_access.h"
#include "platform/log.h"

// ----- records -----

// The records on one transform; the transform's watch points here while there are any.
struct WatchNode {
    Transform* Watched = nullptr;
    // Lets Unwatch take the node out without a search; it has to be updated whenever a node
    // changes place in the list.
    std::size_t Index = 0;  // in PhysicsScene::nodes_
    std::vector<BodyRecord*> Bodies;
    std::vector<ColliderRecord*> Colliders;
};

// Owned by bodies_, but also pointed to by the component's link, the watch node, the dirty list,
// collider owners and built joints. RemoveBody clears those pointers before it frees the record,
// so a new place that stores one needs clearing there too.
struct BodyRecord {
    Rigidbody* Component = nullptr;
    SimBody* Sim = nullptr;
    WatchNode* Node = nullptr;
    bool Dirty = false;         // listed in dirtyBodies_
    std::uint64_t Version = 0;  // the transform's version when last synchronised
    std::uint64_t Order = 0;    // registration order, to keep sorting stable
    // Number of ancestors of the transform; bodies are sorted by it so that WriteBack reaches
    // parents before children.
    int Depth = 0;
    bool HasMovePosition = false;
    bool HasMoveRotation = false;
    Vector3 MovePosition{0, 0, 0};
    Quaternion MoveRotation{1, 0, 0, 0};
    bool WriteAfterStep = false;  // a kinematic target was sent: its pose changes in the step
};

// What a collider's shape depends on besides the transform.
struct ShapeInputs {
    Vector3 Center{0, 0, 0};
    Vector3 Size{0, 0, 0};
    float Radius = 0;
    float Height = 0;
    int Axis = 0;
    bool operator==(const ShapeInputs&) const = default;
};

struct ColliderRecord {
    Collider* Component = nullptr;
    SimCollider* Sim = nullptr;
    WatchNode* Node = nullptr;
    bool Dirty = false;  // listed in dirtyColliders_
    ShapeKind Kind = ShapeKind::Box;
    // nullptr while the collider is static.
    BodyRecord* Owner = nullptr;
    const Transform* Parent = nullptr;  // the transform's parent when the owner was found
    std::uint64_t Version = 0;
    ShapeInputs Inputs;
    // Forces the pose and the local pose to be sent although transform version and inputs are
    // unchanged, as after a change of owner.
    bool PoseDirty = true;
};

struct JointRecord {
    Joint* Component = nullptr;
    // nullptr while the joint waits for its bodies; A and B are set together with it.
    SimJoint* Sim = nullptr;
    BodyRecord* A = nullptr;
    BodyRecord* B = nullptr;
};

namespace {
PhysicsScene* g_current = nullptr;
std::uint64_t g_bodyOrder = 0;

Pose PoseOfTransform(const Transform& t) {
    return {t.Position(), t.Rotation()};
}

// Expresses `world` in the coordinates of `frame`. With the frame at (1,0,0) turned 90 degrees
// about z, the world point (1,2,0) has the offset (0,2,0) and becomes (2,0,0) locally. Normalizing
// keeps rounding errors out of the stored rotation.
Pose Relative(const Pose& frame, const Pose& world) {
    const Quaternion inverse = glm::inverse(frame.Rotation);
    return {inverse * (world.Position - frame.Position), glm::normalize(inverse * world.Rotation)};
}

// The absolute value is needed because q and -q are the same rotation. The dot product is the
// cosine of half the angle between them, so the limit allows about 0.16 degrees of difference.
bool Near(const Pose& a, const Pose& b) {
    return glm::length(a.Position - b.Position) < 1e-5f &&
           std::abs(glm::dot(a.Rotation, b.Rotation)) > 1 - 1e-6f;
}

// Whatever is neither sphere nor capsule counts as a box, and InputsOf then casts it to
// BoxCollider unchecked. A new collider type has to be told apart here first.
ShapeKind KindOf(const Collider& c) {
    if (dynamic_cast<const SphereCollider*>(&c))
        return ShapeKind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c))
        return ShapeKind::Capsule;
    return ShapeKind::Box;
}

// `kind` must come from KindOf for the same collider, since the casts are not checked. Fields the
// kind does not use stay zero, so comparing two results reacts only to values that matter for the
// shape.
ShapeInputs InputsOf(const Collider& c, ShapeKind kind) {
    ShapeInputs in;
    in.Center = c.Center();
    switch (kind) {
        case ShapeKind::Box:
            in.Size = static_cast<const BoxCollider&>(c).Size();
            break;
        case ShapeKind::Sphere:
            in.Radius = static_cast<const SphereCollider&>(c).Radius();
            break;
        case ShapeKind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            in.Radius = capsule.Radius();
            in.Height = capsule.Height();
            in.Axis = static_cast<int>(capsule.Direction());
            break;
        }
    }
    return in;
}

// Negative sizes and mirrored scales are made positive first. Round shapes cannot be stretched
// unevenly, so the largest relevant scale sets the radius: a capsule along y with radius 0.5,
// height 2 and scale (2,3,-4) gets the radius 0.5 * max(4,2) = 2 and the height 2 * 3 = 6.
ShapeDims DimsOf(ShapeKind kind, const ShapeInputs& in, Vector3 lossyScale) {
    const Vector3 s = glm::abs(lossyScale);
    ShapeDims dims;
    dims.Kind = kind;
    switch (kind) {
        case ShapeKind::Box:
            dims.HalfExtents = glm::abs(in.Size) * 0.5f * s;
            break;
        case ShapeKind::Sphere:
            dims.Radius = std::abs(in.Radius) * std::max({s.x, s.y, s.z});
            break;
        case ShapeKind::Capsule: {
            const int axis = std::clamp(in.Axis, 0, 2);
            dims.Axis = axis;
            dims.Radius = std::abs(in.Radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            dims.Height = std::abs(in.Height) * s[axis];
            break;
        }
    }
    return dims;
}

// The world scale a collider's shape takes: exactly one where the transform and every ancestor
// keep the unit scale (most objects; no rotations to undo then), else the lossy scale.
Vector3 ScaleOf(const Transform& t) {
    for (const Transform* p = &t; p; p = p->Parent()) {
        if (p->LocalScale() != Vector3(1, 1, 1))
            return t.LossyScale();
    }
    return Vector3(1, 1, 1);
}

int DepthOf(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent())
        ++depth;
    return depth;
}

// Puts the lower id first whatever the argument order, so ids 7 and 3 give (3,7) either way and a
// pair can be recognised from one step to the next.
std::pair<std::uint64_t, std::uint64_t> Key(const SimCollider* a, const SimCollider* b,
                                            const BulletWorld& world) {
    const std::uint64_t x = world.Settings(a).Id;
    const std::uint64_t y = world.Settings(b).Id;
    return x < y ? std::make_pair(x, y) : std::make_pair(y, x);
}
}  // namespace

// ----- component access -----

BodySettings PhysicsAccess::SettingsOf(const Rigidbody& b) {
    BodySettings s;
    s.Mass = b.Mass();
    s.Kinematic = b.IsKinematic();
    s.UseGravity = b.UseGravity();
    s.Drag = b.Drag();
    s.AngularDrag = b.AngularDrag();
    s.Layer = b.GetGameObject().Layer();
    return s;
}

ShapeDims PhysicsAccess::ShapeOf(const Collider& c) {
    const ShapeKind kind = KindOf(c);
    return DimsOf(kind, InputsOf(c, kind), ScaleOf(c.GetTransform()));
}

// The center goes through the whole transform, scale included: center (0,1,0) on an unrotated
// object at (5,0,0) with scale 2 lands at (5,2,0). The pose itself carries no scale; that goes
// into the shape's dimensions.
Pose PhysicsAccess::PoseOf(const Collider& c) {
    const Transform& t = c.GetTransform();
    return {t.TransformPoint(c.Center()), t.Rotation()};
}

// ----- lifetime -----

PhysicsScene::PhysicsScene() {
    world_.SetTriggerPairRule(&PhysicsScene::AllowTriggerPair, this);
}

PhysicsScene::~PhysicsScene() {
    // Components still holding records (only possible if objects outlive the engine) let go.
    for (auto& b : bodies_)
        PhysicsAccess::Link(*b->Component) = nullptr;
    for (auto& c : colliders_)
        PhysicsAccess::Link(*c->Component) = nullptr;
    for (auto& j : joints_)
        PhysicsAccess::Link(*j->Component) = nullptr;
    // Joints go while the bodies they connect still exist in the world.
    for (auto& j : joints_)
        world_.RemoveJoint(j->Sim);
    // Clears the transforms' pointers to their nodes, which would otherwise dangle. Taking the
    // last node each time needs no swapping.
    while (!nodes_.empty())
        Unwatch(nodes_.back().get());
}

PhysicsScene* PhysicsScene::Current() {
    return g_current;
}

// Creates the scene on first use and hooks it into the engine. Returns nullptr without an engine
// or after its shutdown, so callers have to check; Current, by contrast, does not create anything.
PhysicsScene* PhysicsScene::Ensure() {
    if (g_current)
        return g_current;
    Engine* engine = Engine::Current();
    if (!engine || engine->IsShutDown())
        return nullptr;
    g_current = new PhysicsScene();
    // The hook captures nothing and reads g_current at each call, so it does nothing once the
    // scene has been deleted.
    engine->SetPhysicsHook([](float dt) {
        if (g_current)
            g_current->Step(dt);
    });
    engine->AddShutdownHook([] {
        delete g_current;
        g_current = nullptr;
    });
    return g_current;
}

Collider* PhysicsScene::ComponentOf(const SimCollider* collider) {
    if (!collider || !g_current)
        return nullptr;
    // User was set to the record in AddCollider; the record keeps its address because colliders_
    // holds it by unique_ptr.
    return static_cast<ColliderRecord*>(g_current->world_.Settings(collider).User)->Component;
}

// ----- watching transforms -----

WatchNode& PhysicsScene::Watch(Transform& transform) {
    // A reference to the transform's own slot, so assigning to it below is what registers the
    // node. Bodies and colliders on the same transform share one node.
    void*& watch = SceneAccess::Watch(transform);
    if (watch)
        return *static_cast<WatchNode*>(watch);
    auto node = std::make_unique<WatchNode>();
    node->Watched = &transform;
    node->Index = nodes_.size();
    watch = node.get();
    nodes_.push_back(std::move(node));
    return *nodes_.back();
}

// Forgets the node; its records are gone (or the whole scene is).
void PhysicsScene::Unwatch(WatchNode* node) {
    Transform& t = *node->Watched;
    SceneAccess::Watch(t) = nullptr;
    // A transform still in the engine's change queue must be taken out as well: with no node left,
    // nobody here would notice if it were destroyed before TakeChanges reads the queue.
    if (SceneAccess::WatchQueued(t)) {
        SceneAccess::WatchQueued(t) = false;
        if (Engine* engine = Engine::Current())
            std::erase(engine->State().WatchedChanges, &t);
    }
    const std::size_t index = node->Index;
    // Swaps the node with the last one so that the removal moves a single entry: removing index 1
    // of four puts the former last node at index 1, and its Index has to follow. `node` is freed
    // by the pop_back.
    if (index + 1 != nodes_.size()) {
        std::swap(nodes_[index], nodes_.back());
        nodes_[index]->Index = index;
    }
    nodes_.pop_back();
}

void PhysicsScene::MarkDirty(BodyRecord& body) {
    if (body.Dirty)
        return;
    // The flag keeps a record from being listed twice, however often it changes before the next
    // sync.
    body.Dirty = true;
    dirtyBodies_.push_back(&body);
}

void PhysicsScene::MarkDirty(ColliderRecord& collider) {
    if (collider.Dirty)
        return;
    collider.Dirty = true;
    dirtyColliders_.push_back(&collider);
}

void PhysicsScene::MarkColliderChanged(Collider& collider) {
    if (auto* record = static_cast<ColliderRecord*>(PhysicsAccess::Link(collider)))
        MarkDirty(*record);
}

void PhysicsScene::MarkBodyChanged(Rigidbody& body) {
    if (auto* record = static_cast<BodyRecord*>(PhysicsAccess::Link(body)))
        MarkDirty(*record);
}

// Turns the engine's queue of moved transforms into dirty marks. It can run several times per
// step; once emptied, the queue costs nothing until something moves again.
void PhysicsScene::TakeChanges() {
    Engine* engine = Engine::Current();
    if (!engine)
        return;
    std::vector<Transform*>& changed = engine->State().WatchedChanges;
    for (Transform* t : changed) {
        // Reset before the node is looked up, so that a transform without a node can also be
        // queued again later.
        SceneAccess::WatchQueued(*t) = false;
        auto* node = static_cast<WatchNode*>(SceneAccess::Watch(*t));
        if (!node)
            continue;
        // Brings the cached pose up to date, so that the next change is noted again.
        (void)t->Position();
        for (BodyRecord* b : node->Bodies)
            MarkDirty(*b);
        for (ColliderRecord* c : node->Colliders) {
            MarkDirty(*c);
            // A new parent may put the collider under a different body, so owners are searched
            // again before the next use.
            if (t->Parent() != c->Parent)
                ownershipDirty_ = true;
        }
    }
    changed.clear();
}

// ----- bodies -----

void PhysicsScene::AddBody(Rigidbody& body) {
    if (PhysicsAccess::Link(body))
        return;
    auto record = std::make_unique<BodyRecord>();
    record->Component = &body;
    Transform& t = body.GetTransform();
    record->Sim = world_.AddBody(PhysicsAccess::SettingsOf(body), PoseOfTransform(t));
    record->Version = t.WorldVersion();
    record->Order = ++g_bodyOrder;
    record->Depth = DepthOf(t);
    record->Node = &Watch(t);
    record->Node->Bodies.push_back(record.get());
    // Carries on with the velocity saved by RemoveBody or set on the component beforehand, so
    // disabling and enabling a body does not stop it.
    world_.SetLinearVelocity(record->Sim, PhysicsAccess::StoredVelocity(body));
    world_.SetAngularVelocity(record->Sim, PhysicsAccess::StoredAngularVelocity(body));
    PhysicsAccess::Link(body) = record.get();
    bodies_.push_back(std::move(record));
    // Colliders on this object or below it may now belong to this body instead of to one further
    // up or to none.
    ownershipDirty_ = true;
    bodyOrderDirty_ = true;
}

// Takes the body out while its component may live on. The velocities have to be read first, since
// they are gone once the world has removed the body.
void PhysicsScene::RemoveBody(Rigidbody& body) {
    auto* record = static_cast<BodyRecord*>(PhysicsAccess::Link(body));
    if (!record)
        return;
    PhysicsAccess::StoredVelocity(body) = world_.LinearVelocity(record->Sim);
    PhysicsAccess::StoredAngularVelocity(body) = world_.AngularVelocity(record->Sim);
    for (auto& j : joints_) {
        // A and B are set only on built joints, so checking those with a Sim covers each joint
        // that points to this record.
        if (j->Sim && (j->A == record || j->B == record)) {
            world_.RemoveJoint(j->Sim);
            j->Sim = nullptr;
            j->A = j->B = nullptr;
            jointsPending_ = true;  // rebuilt when both bodies are back
        }
    }
    for (auto& c : colliders_) {
        if (c->Owner == record)
            c->Owner = nullptr;  // world_.RemoveBody makes them static
    }
    world_.RemoveBody(record->Sim);
    PhysicsAccess::Link(body) = nullptr;
    // The dirty list holds raw pointers; a freed record left in it would be used by the next
    // SyncBodies.
    if (record->Dirty)
        std::erase(dirtyBodies_, record);
    WatchNode* node = record->Node;
    std::erase(node->Bodies, record);
    // The node is shared with colliders on the same transform, so it goes only when neither kind
    // of record is left.
    if (node->Bodies.empty() && node->Colliders.empty())
        Unwatch(node);
    bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(),
                               [&](const auto& b) { return b.get() == record; }));
    // Colliders that lost this body may still have another one further up the hierarchy.
    ownershipDirty_ = true;
}

void PhysicsScene::ApplyBodySettings(Rigidbody& body) {
    auto* record = static_cast<BodyRecord*>(PhysicsAccess::Link(body));
    if (!record)
        return;
    const Transform& t = body.GetTransform();
    if (t.WorldVersion() != record->Version) {
        // Start any switch from where game code put the body.
        world_.TeleportBody(record->Sim, PoseOfTransform(t));
        // Noting the version keeps the next SyncBodies from treating the same move as a new one.
        record->Version = t.WorldVersion();
    }
    // Applied at once rather than at the next sync, and after the teleport, so a switch between
    // kinematic and simulated starts at the new pose.
    world_.ChangeBody(record->Sim, PhysicsAccess::SettingsOf(body));
}

SimBody* PhysicsScene::SimOf(const Rigidbody& body) const {
    const auto* record = static_cast<const BodyRecord*>(PhysicsAccess::Link(body));
    return record ? record->Sim : nullptr;
}

// Position and rotation can be requested separately; a null pointer leaves that half alone.
// Repeated requests before the next sync overwrite each other, so the last one counts.
void PhysicsScene::RequestMove(Rigidbody& body, const Vector3* position,
                               const Quaternion* rotation) {
    auto* record = static_cast<BodyRecord*>(PhysicsAccess::Link(body));
    if (!record)
        return;
    if (position) {
        record->HasMovePosition = true;
        record->MovePosition = *position;
    }
    if (rotation) {
        record->HasMoveRotation = true;
        record->MoveRotation = *rotation;
    }
    MarkDirty(*record);
}

// ----- colliders -----

void PhysicsScene::AddCollider(Collider& collider) {
    if (PhysicsAccess::Link(collider))
        return;
    auto record = std::make_unique<ColliderRecord>();
    record->Component = &collider;
    record->Kind = KindOf(collider);
    record->Inputs = InputsOf(collider, record->Kind);
    Transform& t = collider.GetTransform();
    ColliderSettings settings;
    settings.Shape = DimsOf(record->Kind, record->Inputs, ScaleOf(t));
    settings.Layer = collider.GetGameObject().Layer();
    settings.Trigger = collider.IsTrigger();
    settings.Id = collider.CreationId();
    // Gives ComponentOf and the trigger pair rule a way back from the simulation to this record.
    settings.User = record.get();
    record->Sim = world_.AddCollider(settings, PhysicsAccess::PoseOf(collider));
    record->Version = t.WorldVersion();
    record->PoseDirty = false;
    record->Node = &Watch(t);
    record->Node->Colliders.push_back(record.get());
    PhysicsAccess::Link(collider) = record.get();
    colliders_.push_back(std::move(record));
    // The collider starts out static; ResolveOwnership attaches it to a body at the next sync or
    // owner query.
    ownershipDirty_ = true;
}

void PhysicsScene::RemoveCollider(Collider& collider) {
    auto* record = static_cast<ColliderRecord*>(PhysicsAccess::Link(collider));
    if (!record)
        return;
    const std::uint64_t id = collider.CreationId();
    // Forgotten at once: enabled again while still overlapping, it enters anew.
    std::erase_if(overlapping_,
                  [id](const auto& key) { return key.first == id || key.second == id; });
    world_.RemoveCollider(record->Sim);
    PhysicsAccess::Link(collider) = nullptr;
    if (record->Dirty)
        std::erase(dirtyColliders_, record);
    WatchNode* node = record->Node;
    std::erase(node->Colliders, record);
    if (node->Bodies.empty() && node->Colliders.empty())
        Unwatch(node);
    colliders_.erase(std::find_if(colliders_.begin(), colliders_.end(),
                                  [&](const auto& c) { return c.get() == record; }));
}

Rigidbody* PhysicsScene::OwnerOf(const Collider& collider) {
    const auto* record = static_cast<const ColliderRecord*>(PhysicsAccess::Link(collider));
    if (!record)
        return nullptr;
    // Reparenting since the last sync must count, so the pending changes are taken before the
    // owner is read. This updates ownership only; poses wait for Sync.
    TakeChanges();
    ResolveOwnership();
    return record->Owner ? record->Owner->Component : nullptr;
}

// Searches from the collider's own object upwards, so the nearest body wins. A Rigidbody without a
// link is not in the world and is passed over, which lets a collider below a disabled body join
// one higher up.
BodyRecord* PhysicsScene::FindOwner(const Collider& collider) const {
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
        for (const auto& component : t->GetGameObject().Components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body && PhysicsAccess::Link(*body)) {
                return static_cast<BodyRecord*>(PhysicsAccess::Link(*body));
            }
        }
    }
    return nullptr;
}

void PhysicsScene::ResolveOwnership() {
    if (!ownershipDirty_)
        return;
    // Cleared before the work, which itself does not set it again.
    ownershipDirty_ = false;
    for (auto& c : colliders_) {
        const Transform& t = c->Component->GetTransform();
        const bool moved = t.Parent() != c->Parent;
        c->Parent = t.Parent();
        BodyRecord* owner = FindOwner(*c->Component);
        // Attaching is skipped only if the record and the world agree on the body.
        if (owner == c->Owner && world_.BodyOf(c->Sim) == (owner ? owner->Sim : nullptr)) {
            // The trigger pair rule looks at the hierarchy: ask again after a move.
            if (moved)
                world_.RefreshCollider(c->Sim);
            continue;
        }
        c->Owner = owner;
        const Pose world = PhysicsAccess::PoseOf(*c->Component);
        // The body's pose in the world may be older than its transform here, because SyncBodies
        // runs later. The collider is therefore marked below and its local pose worked out again
        // in SyncColliders.
        const Pose local = owner ? Relative(world_.BodyPose(owner->Sim), world) : Pose{};
        world_.AttachCollider(c->Sim, owner ? owner->Sim : nullptr, local);
        c->PoseDirty = true;
        MarkDirty(*c);
    }
    // Reparenting changes depths, so they are counted afresh and the bodies sorted again.
    for (auto& b : bodies_)
        b->Depth = DepthOf(b->Component->GetTransform());
    bodyOrderDirty_ = true;
}

// A trigger does not pair with the colliders of a body on its own object or below it.
bool PhysicsScene::AllowTriggerPair(void*, const ColliderSettings& a, const ColliderSettings& b) {
    const auto* x = static_cast<const ColliderRecord*>(a.User);
    const auto* y = static_cast<const ColliderRecord*>(b.User);
    // Either collider may be the trigger, so the test is made both ways. It looks at where the
    // other collider's body sits: a trigger on a root object ignores colliders whose body is on a
    // child, while static colliders have no owner and are not excluded.
    auto ownPart = [](const ColliderRecord* trigger, const ColliderRecord* other) {
        return other->Owner && other->Owner->Component->GetTransform().IsChildOf(
                                   trigger->Component->GetTransform());
    };
    if (a.Trigger && ownPart(x, y))
        return false;
    if (b.Trigger && ownPart(y, x))
        return false;
    return true;
}

// ----- joints -----

void PhysicsScene::AddJoint(Joint& joint) {
    if (PhysicsAccess::Link(joint))
        return;
    auto record = std::make_unique<JointRecord>();
    record->Component = &joint;
    PhysicsAccess::Link(joint) = record.get();
    joints_.push_back(std::move(record));
    // Building waits for Sync because the bodies may be enabled after the joint.
    jointsPending_ = true;
}

void PhysicsScene::RemoveJoint(Joint& joint) {
    auto* record = static_cast<JointRecord*>(PhysicsAccess::Link(joint));
    if (!record)
        return;
    world_.RemoveJoint(record->Sim);
    PhysicsAccess::Link(joint) = nullptr;
    joints_.erase(std::find_if(joints_.begin(), joints_.end(),
                               [&](const auto& j) { return j.get() == record; }));
}

bool PhysicsScene::IsConnected(const Joint& joint) const {
    const auto* record = static_cast<const JointRecord*>(PhysicsAccess::Link(joint));
    return record && world_.IsConnected(record->Sim);
}

void PhysicsScene::BuildPendingJoints() {
    if (!jointsPending_)
        return;
    // Cleared first and set again by each joint that still has to wait, so once none is waiting,
    // later syncs skip the walk.
    jointsPending_ = false;
    for (auto& j : joints_) {
        if (j->Sim)
            continue;
        Joint& joint = *j->Component;
        // The joint's first side is the body on its own object; without that body in the world
        // there is nothing to attach to yet.
        Rigidbody* own = joint.GetComponent<Rigidbody>();
        auto* a = own ? static_cast<BodyRecord*>(PhysicsAccess::Link(*own)) : nullptr;
        if (!a) {
            jointsPending_ = true;
            continue;
        }
        BodyRecord* b = nullptr;
        if (Rigidbody* other = joint.ConnectedBody.Get()) {
            b = static_cast<BodyRecord*>(PhysicsAccess::Link(*other));
            // A joint whose ConnectedBody is its own body is not built either and stays pending.
            // With no ConnectedBody at all, b stays nullptr and the joint holds to a fixed point
            // of the world.
            if (!b || b == a) {
                jointsPending_ = true;
                continue;  // waits until the other body is in the world
            }
        }
        const Transform& t = joint.GetTransform();
        JointSettings s;
        // Anchor and axes are local to the joint's object; the world wants them in world space as
        // they are now, which is why the bodies must be synchronised first.
        s.Anchor = t.TransformPoint(joint.Anchor);
        s.Axis = t.TransformDirection(joint.Axis);
        s.EnableCollision = joint.EnableCollision;
        if (const auto* hinge = dynamic_cast<const HingeJoint*>(&joint)) {
            s.Kind = JointKind::Hinge;
            s.UseLimits = hinge->UseLimits;
            s.MinDegrees = hinge->MinLimit;
            s.MaxDegrees = hinge->MaxLimit;
            s.SwingAxis = t.TransformDirection(Vector3(0, 1, 0));
        } else if (const auto* character = dynamic_cast<const CharacterJoint*>(&joint)) {
            s.Kind = JointKind::ConeTwist;
            s.SwingAxis = t.TransformDirection(character->SwingAxis);
            s.LowTwist = character->LowTwistLimit;
            s.HighTwist = character->HighTwistLimit;
            s.Swing1 = character->Swing1Limit;
            s.Swing2 = character->Swing2Limit;
        }
        // A direction this short cannot be normalized reliably, so a usable axis takes its place.
        if (glm::length(s.Axis) < 1e-6f) {
            Log::Warning("Joint on '" + joint.Name() + "' has no axis; using the object's x axis");
            s.Axis = t.TransformDirection(Vector3(1, 0, 0));
        }
        j->Sim = world_.AddJoint(s, a->Sim, b ? b->Sim : nullptr);
        j->A = a;
        j->B = b;
    }
}

// ----- synchronisation -----

void PhysicsScene::SyncBodies() {
    // By index: nothing here adds to the list, but keep it safe against it.
    for (std::size_t i = 0; i < dirtyBodies_.size(); ++i) {
        BodyRecord* b = dirtyBodies_[i];
        b->Dirty = false;
        Rigidbody& body = *b->Component;
        // Settings are sent before the pose, so the body is already kinematic or simulated when
        // the choice below is made.
        world_.ChangeBody(b->Sim, PhysicsAccess::SettingsOf(body));
        const Transform& t = body.GetTransform();
        if (t.WorldVersion() != b->Version) {
            // Kinematic bodies follow their transforms as moves (pushing what they meet);
            // simulated ones are teleported there.
            if (body.IsKinematic()) {
                world_.PlaceKinematicBody(b->Sim, PoseOfTransform(t));
            } else {
                world_.TeleportBody(b->Sim, PoseOfTransform(t));
            }
            b->Version = t.WorldVersion();
        }
        if (b->HasMovePosition || b->HasMoveRotation) {
            // Read after any placement above, so a half that was not requested comes from the
            // body's newest pose: a move to (0,3,0) without a rotation keeps the body turned as it
            // is.
            const Pose now = world_.BodyPose(b->Sim);
            const Pose target{b->HasMovePosition ? b->MovePosition : now.Position,
                              b->HasMoveRotation ? b->MoveRotation : now.Rotation};
            world_.MoveKinematicBody(b->Sim, target);
            b->HasMovePosition = b->HasMoveRotation = false;
            // The transform does not know about the target; WriteBack has to bring it along after
            // the step, kinematic or not.
            b->WriteAfterStep = true;
        }
    }
    dirtyBodies_.clear();
}

void PhysicsScene::SyncColliders() {
    // After a step this picks up the transforms WriteBack moved; within Sync it catches changes
    // that came since its start.
    TakeChanges();
    for (std::size_t i = 0; i < dirtyColliders_.size(); ++i) {
        ColliderRecord* c = dirtyColliders_[i];
        c->Dirty = false;
        Collider& collider = *c->Component;
        const Transform& t = collider.GetTransform();
        const ColliderSettings& now = world_.Settings(c->Sim);
        const int layer = collider.GetGameObject().Layer();
        if (layer != now.Layer)
            world_.SetColliderLayer(c->Sim, layer);
        if (collider.IsTrigger() != now.Trigger)
            world_.SetColliderTrigger(c->Sim, collider.IsTrigger());
        const ShapeInputs inputs = InputsOf(collider, c->Kind);
        const bool moved = t.WorldVersion() != c->Version;
        // Layer and trigger flag are dealt with above, so with pose and shape unchanged there is
        // nothing left to send.
        if (!moved && !c->PoseDirty && inputs == c->Inputs)
            continue;
        // The scale is not among the compared inputs, so a changed transform sends its shape again
        // too.
        if (moved || inputs != c->Inputs) {
            world_.SetColliderShape(c->Sim, DimsOf(c->Kind, inputs, ScaleOf(t)));
        }
        c->Inputs = inputs;
        const Pose pose = PhysicsAccess::PoseOf(collider);
        world_.SetColliderPose(c->Sim, pose);
        if (c->Owner) {
            const Pose local = Relative(world_.BodyPose(c->Owner->Sim), pose);
            // A collider that rides along with its body gets the same local pose up to rounding.
            // Skipping it then leaves the body's compound alone instead of altering it for every
            // move.
            if (!Near(local, world_.ColliderLocalPose(c->Sim))) {
                world_.SetColliderLocalPose(c->Sim, local);
            }
        }
        c->Version = t.WorldVersion();
        c->PoseDirty = false;
    }
    dirtyColliders_.clear();
}

// The order matters: owners come first because they mark colliders and refresh depths, bodies next
// because joints are built from their poses, and colliders last because their local poses are
// measured against the updated bodies.
void PhysicsScene::Sync() {
    TakeChanges();
    ResolveOwnership();
    if (bodyOrderDirty_) {
        std::stable_sort(bodies_.begin(), bodies_.end(), [](const auto& x, const auto& y) {
            // Order breaks ties, so bodies of equal depth keep the sequence in which they were
            // registered.
            return x->Depth != y->Depth ? x->Depth < y->Depth : x->Order < y->Order;
        });
        bodyOrderDirty_ = false;
    }
    SyncBodies();
    BuildPendingJoints();
    SyncColliders();
}

void PhysicsScene::WriteBack() {
    // Parents first, so a child's own pose is written after its parent moved it.
    for (auto& b : bodies_) {
        const bool simulated = !world_.Settings(b->Sim).Kinematic;
        // Sleeping bodies have not moved, and a kinematic body without a target was placed from
        // its transform already, so neither is written.
        if (!(simulated && world_.IsAwake(b->Sim)) && !b->WriteAfterStep)
            continue;
        b->WriteAfterStep = false;
        Transform& t = b->Component->GetTransform();
        const Pose pose = world_.BodyPose(b->Sim);
        t.SetPositionAndRotation(pose.Position, pose.Rotation);
        (void)t.Position();  // brings the cached world pose up to date before noting the version
        // Without this, the next SyncBodies would take the scene's own write for a move by game
        // code and teleport the body.
        b->Version = t.WorldVersion();
    }
}

// One physics step from start to end. Colliders are synchronised a second time because their query
// poses must follow the bodies just moved before overlaps are searched; delivery comes last, when
// transforms and query world agree.
void PhysicsScene::Step(float dt) {
    Sync();
    world_.Step(dt);
    WriteBack();
    SyncColliders();
    DeliverTriggers();
}

// ----- trigger contacts -----

namespace {
// Holds references instead of record pointers, because a handler called for one contact can remove
// the colliders of another.
struct Contact {
    Ref<Collider> First;
    Ref<Collider> Second;
};

// Whether the collider is still part of the world as it was when the contact was found.
bool StillThere(const Ref<Collider>& collider) {
    Collider* c = collider.Get();
    return c && PhysicsAccess::Link(*c) != nullptr;
}
}  // namespace

// Reports pairs that overlap now and did not after the previous step. Pairs that have separated
// just drop out of the list, so they count as new if they meet again.
void PhysicsScene::DeliverTriggers() {
    world_.FindTriggerOverlaps(scratchPairs_);
    // Both lists are sorted by (first id, second id): one walk finds the pairs that are new.
    std::vector<Contact> entered;
    scratchKeys_.clear();
    auto previous = overlapping_.begin();
    for (const auto& [a, b] : scratchPairs_) {
        const auto key = Key(a, b, world_);
        scratchKeys_.push_back(key);
        // With (1,2) and (3,5) known and (1,2), (2,4), (3,5) found, the walk matches the first,
        // stops at (3,5) for (2,4), which is therefore new, and then matches (3,5).
        while (previous != overlapping_.end() && *previous < key)
            ++previous;
        if (previous != overlapping_.end() && *previous == key)
            continue;
        entered.push_back({ComponentOf(a), ComponentOf(b)});
    }
    // Done before any delivery, so that a collider removed by a handler is erased from the new
    // list and can enter again later.
    std::swap(overlapping_, scratchKeys_);

    for (const Contact& contact : entered) {
        for (int side = 0; side < 2; ++side) {
            const Ref<Collider>& self = side == 0 ? contact.First : contact.Second;
            const Ref<Collider>& other = side == 0 ? contact.Second : contact.First;
            // If either collider is gone, the other side is not told either.
            if (!StillThere(self) || !StillThere(other))
                break;
            GameObject& object = self->GetGameObject();
            DeliverTriggerEntered(object, *other);
            // The delivery just made may have disabled or destroyed either collider, so both are
            // checked again before they are used.
            if (!StillThere(self) || !StillThere(other))
                break;
            // The body's object hears about contacts of colliders below it as well.
            Rigidbody* body = OwnerOf(*self);
            // A body on the collider's own object has been told already; this keeps it from
            // hearing the same contact twice.
            if (body && &body->GetGameObject() != &object) {
                DeliverTriggerEntered(body->GetGameObject(), *other);
            }
        }
    }
}
