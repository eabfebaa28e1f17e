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
//   4. detect    trigger-relevant pairs that overlap now, compared with the previous step's set
//   5. deliver   OnTriggerEntered for each new pair, in collider creation order, skipping pairs
//                whose colliders left the world during an earlier callback

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/bullet_world.h"
#include "platform/physics.h"

struct BodyRecord;
struct ColliderRecord;
struct JointRecord;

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
    void SyncBodies();
    void SyncColliders();
    void BuildPendingJoints();
    void WriteBack();
    void DeliverTriggers();
    BodyRecord* FindOwner(const Collider& collider) const;

    BulletWorld world_;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;  // parents before children once sorted
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<std::unique_ptr<JointRecord>> joints_;
    bool ownershipDirty_ = false;
    bool bodyOrderDirty_ = false;
    bool queriesHitTriggers_ = true;
    std::set<std::pair<std::uint64_t, std::uint64_t>> overlapping_;  // collider ids, lower first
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
