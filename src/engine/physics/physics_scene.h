#pragma once
// The physics of the current engine: the components of platform/physics.h mirrored into the
// BulletWorld, kept in step with the transforms, stepped once per fixed step, with trigger contacts
// turned into OnTriggerEntered calls.
//
// Created on first use while an engine runs (a physics component enabled, a query, a setting);
// it installs the engine's physics hook and is destroyed by the engine's shutdown.
//
// Per fixed step (the engine's physics hook, after the fixed updates):
//   1. sync      ownership of colliders, body settings, shapes, and every transform game code moved
//                since the last sync (bodies teleport there; kinematic bodies follow this way)
//   2. simulate  one Bullet step of exactly the fixed step length
//   3. write     simulated bodies that moved write their pose to their transforms, parents first
//   4. detect    trigger-relevant pairs that overlap now, compared with the previous step's list
//   5. deliver   OnTriggerEntered for each new pair, in collider creation order, skipping pairs
//                whose colliders left the world during an earlier callback
//
// Synchronising touches only what changed: the scene notes every move of a transform that holds a
// body or a collider (also through an ancestor) and every layer change of its object, the collider
// setters (and a field visitor) mark their collider, and the body setters apply at once; nothing
// is compared object by object per step.
//
// A trigger never pairs with its own parts: the colliders of a body that sits on the trigger's
// object or below it (a person's trigger volume and the ragdoll inside it). The rule is asked when
// two colliders come near each other, and again when a collider's owner or its own parent
// changes.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/bullet_world.h"
#include "platform/physics.h"

struct BodyRecord;
struct ColliderRecord;
struct JointRecord;
struct WatchNode;

class PhysicsScene {
public:
    PhysicsScene();
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // The physics of the running engine, or nullptr when none has been needed yet.
    static PhysicsScene* Current();
    // The physics of the running engine, created if needed; nullptr without a running engine.
    static PhysicsScene* Ensure();

    BulletWorld& World() { return world_; }

    // --- components entering and leaving the world ---
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    // Applies the component's settings to its body now (kinematic switch, mass, gravity, drag).
    void ApplyBodySettings(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);

    // --- per-body access for the components ---
    SimBody* SimOf(const Rigidbody& body) const;
    void RequestMove(Rigidbody& body, const Vector3* position, const Quaternion* rotation);
    Rigidbody* OwnerOf(const Collider& collider);
    bool IsConnected(const Joint& joint) const;
    // The collider's fields changed (shape, centre, trigger flag): synchronised at the next sync.
    void MarkColliderChanged(Collider& collider);
    // The body's fields were written directly: its settings are applied at the next sync.
    void MarkBodyChanged(Rigidbody& body);

    // Brings the Bullet world in line with the scene (before each step and each query).
    void Sync();
    // One fixed step of `dt` seconds: sync, simulate, write back, detect and deliver triggers.
    void Step(float dt);

    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    // The component behind a Bullet collider.
    static Collider* ComponentOf(const SimCollider* collider);

private:
    void ResolveOwnership();
    void TakeChanges();
    void SyncBodies();
    void SyncColliders();
    void BuildPendingJoints();
    void WriteBack();
    void DeliverTriggers();
    BodyRecord* FindOwner(const Collider& collider) const;
    WatchNode& Watch(Transform& transform);
    void Unwatch(WatchNode* node);
    void MarkDirty(BodyRecord& body);
    void MarkDirty(ColliderRecord& collider);
    static bool AllowTriggerPair(void* self, const ColliderSettings& a, const ColliderSettings& b);

    BulletWorld world_;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;  // parents before children once sorted
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<std::unique_ptr<JointRecord>> joints_;
    std::vector<std::unique_ptr<WatchNode>> nodes_;  // one per transform holding a record
    std::vector<BodyRecord*> dirtyBodies_;           // to synchronise at the next sync
    std::vector<ColliderRecord*> dirtyColliders_;
    bool ownershipDirty_ = false;
    bool bodyOrderDirty_ = false;
    bool jointsPending_ = false;  // a joint waits to be built
    bool queriesHitTriggers_ = true;
    // Overlapping pairs of the last step as collider ids (lower first), sorted.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> overlapping_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> scratchKeys_;
    std::vector<std::pair<SimCollider*, SimCollider*>> scratchPairs_;
};

// Engine-side access to the private state of the physics components.
struct PhysicsAccess {
    static void*& Link(Rigidbody& b) { return b.link_; }
    static void*& Link(Collider& c) { return c.link_; }
    static void*& Link(Joint& j) { return j.link_; }
    static void* Link(const Rigidbody& b) { return b.link_; }
    static void* Link(const Collider& c) { return c.link_; }
    static void* Link(const Joint& j) { return j.link_; }
    static Vector3& StoredVelocity(Rigidbody& b) { return b.velocity_; }
    static Vector3& StoredAngularVelocity(Rigidbody& b) { return b.angularVelocity_; }
    static BodySettings SettingsOf(const Rigidbody& b);
    // The collider's world shape and pose from its fields and its transform.
    static ShapeDims ShapeOf(const Collider& c);
    static Pose PoseOf(const Collider& c);
};
