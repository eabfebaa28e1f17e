#pragma once
// The physics world on Bullet, in terms of plain poses and shapes (no scene objects).
//
// Two Bullet worlds work side by side:
//   the simulation world  rigid bodies (one compound of its solid colliders each), static solid
//                         colliders and joints; stepped by Step()
//   the query world       one proxy per collider (solid or trigger) at its world pose; used for
//                         trigger overlaps, casts and overlap queries. Its broadphase only pairs
//                         what can produce a trigger contact: a trigger with any collider, at least
//                         one of them owned by a body, not both by the same body, layers allowed,
//                         and the owner's trigger pair rule (SetTriggerPairRule) agreeing.
// Keeping them apart lets a body with several colliders be one rigid body in the simulation while
// each collider keeps its own identity for contacts and queries, and keeps trigger volumes out of
// the solver entirely.
//
// Bodies sleep when they rest, kinematic ones too: a kinematic body that stayed put through a
// step sleeps (no velocity, nothing for Bullet to do for it), one that is placed or moved wakes up
// and pushes what it meets.
//
// Filtering is done by our own broadphase callbacks and query callbacks, built from the 32 layers
// and the layer collision matrix, never by Bullet's default groups (which keep kinematic and static
// objects apart).

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/shape_geometry.h"
#include "platform/math.h"

struct SimBody;
struct SimCollider;
struct SimJoint;

struct BodySettings {
    float Mass = 1;
    bool Kinematic = false;
    bool UseGravity = true;
    float Drag = 0;
    float AngularDrag = 0.05f;
    int Layer = 0;
    bool operator==(const BodySettings&) const = default;
};

struct ColliderSettings {
    ShapeDims Shape;
    int Layer = 0;
    bool Trigger = false;
    std::uint64_t Id = 0;  // orders contact pairs and query results
    void* User = nullptr;  // the owner's pointer, handed back untouched
};

enum class JointKind { Hinge, ConeTwist };

// A joint, in world terms at the moment it is built.
struct JointSettings {
    JointKind Kind = JointKind::ConeTwist;
    Vector3 Anchor{0, 0, 0};     // pivot, world
    Vector3 Axis{1, 0, 0};       // hinge axis or twist axis, world
    Vector3 SwingAxis{0, 1, 0};  // cone twist: axis of the first swing, world
    bool UseLimits = false;      // hinge
    float MinDegrees = 0;
    float MaxDegrees = 0;
    float LowTwist = -20;  // cone twist, degrees
    float HighTwist = 70;
    float Swing1 = 40;
    float Swing2 = 40;
    bool EnableCollision = false;
};

// Velocity changes waiting for the next step.
struct PendingPush {
    Vector3 Force{0, 0, 0};
    Vector3 Acceleration{0, 0, 0};
    Vector3 Impulse{0, 0, 0};
    Vector3 VelocityChange{0, 0, 0};
};

struct CastHit {
    SimCollider* Collider = nullptr;
    Vector3 Point{0, 0, 0};
    Vector3 Normal{0, 0, 0};
    float Distance = 0;
};

struct QueryFilter {
    std::uint32_t LayerMask = 0xffffffffu;
    bool HitTriggers = true;
};

class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void SetGravity(Vector3 gravity);
    Vector3 Gravity() const;
    // The layer collision matrix: whether colliders on these layers contact and trigger.
    void SetLayersCollide(int layer1, int layer2, bool collide);
    bool LayersCollide(int layer1, int layer2) const;
    // An extra rule for trigger pairs, asked when two proxies come near each other (and again
    // after a change of either collider); false keeps the pair from making contacts.
    using TriggerPairRule = bool (*)(void* context, const ColliderSettings& a,
                                     const ColliderSettings& b);
    void SetTriggerPairRule(TriggerPairRule rule, void* context);
    // Asks the broadphase again about the collider's pairs (after what the rule reads changed).
    void RefreshCollider(SimCollider* collider);

    // --- bodies ---
    SimBody* AddBody(const BodySettings& settings, const Pose& pose);
    // Removes the body; its colliders become static and its joints are disconnected.
    void RemoveBody(SimBody* body);
    // Applies new settings; a kinematic/simulated switch re-enters the body at rest.
    void ChangeBody(SimBody* body, const BodySettings& settings);
    const BodySettings& Settings(const SimBody* body) const;
    void TeleportBody(SimBody* body, const Pose& pose);  // no velocity derived from the jump
    // Kinematic bodies: puts the body at `pose` now; the next step derives its velocity from the
    // move since the previous step, so it pushes what it moves into.
    void PlaceKinematicBody(SimBody* body, const Pose& pose);
    void MoveKinematicBody(SimBody* body,
                           const Pose& target);  // reached at the end of the next step
    Pose BodyPose(const SimBody* body) const;
    Vector3 LinearVelocity(const SimBody* body) const;
    void SetLinearVelocity(SimBody* body, Vector3 velocity);
    Vector3 AngularVelocity(const SimBody* body) const;
    void SetAngularVelocity(SimBody* body, Vector3 velocity);
    PendingPush& Pending(SimBody* body);  // applied (and cleared) by the next Step
    bool IsAwake(const SimBody* body) const;
    void WakeUp(SimBody* body);

    // --- colliders ---
    SimCollider* AddCollider(const ColliderSettings& settings, const Pose& worldPose);
    void RemoveCollider(SimCollider* collider);
    void SetColliderPose(SimCollider* collider, const Pose& worldPose);
    // Makes the collider part of `body` (nullptr: static) at `localToBody` in the body's frame.
    void AttachCollider(SimCollider* collider, SimBody* body, const Pose& localToBody);
    void SetColliderLocalPose(SimCollider* collider, const Pose& localToBody);
    void SetColliderShape(SimCollider* collider, const ShapeDims& shape);
    void SetColliderLayer(SimCollider* collider, int layer);
    void SetColliderTrigger(SimCollider* collider, bool trigger);
    const ColliderSettings& Settings(const SimCollider* collider) const;
    SimBody* BodyOf(const SimCollider* collider) const;
    Pose ColliderPose(const SimCollider* collider) const;
    Pose ColliderLocalPose(const SimCollider* collider) const;

    // --- joints ---
    // Builds a joint between `a` and `b` (nullptr: a fixed point of the world) from their poses
    // now.
    SimJoint* AddJoint(const JointSettings& settings, SimBody* a, SimBody* b);
    void RemoveJoint(SimJoint* joint);
    bool IsConnected(const SimJoint* joint) const;  // false once a body of it was removed
    // The pivot as carried by each body, in world space (equal while the joint holds).
    std::pair<Vector3, Vector3> JointPivots(const SimJoint* joint) const;

    // --- stepping ---
    // Applies pending pushes and kinematic targets, then simulates `dt` seconds in one step.
    void Step(float dt);
    // The trigger-relevant collider pairs that overlap at the current poses, lower Id first,
    // sorted by (first Id, second Id).
    void FindTriggerOverlaps(std::vector<std::pair<SimCollider*, SimCollider*>>& out);

    // --- queries (current collider poses) ---
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                    const QueryFilter& filter, CastHit& hit) const;
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, const QueryFilter& filter,
                 CastHit& hit) const;
    // Colliders whose volume is within `radius` of `center` (exact), in Id order.
    void OverlapSphere(Vector3 center, float radius, const QueryFilter& filter,
                       std::vector<SimCollider*>& out) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
