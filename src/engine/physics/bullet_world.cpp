/*
 * Runs two Bullet worlds side by side: Sim steps bodies, static solid colliders and joints, while
 * Query holds one proxy per collider for casts, overlap tests and trigger pairs. Many setters only
 * record a change or mark a shape dirty; Step then reorders joints, rebuilds shapes, applies
 * targets and pushes, and advances Sim once. Step leaves the query proxies where they were, so the
 * caller has to pass new collider poses to SetColliderPose before it casts or calls
 * FindTriggerOverlaps. The world owns the records, and the raw pointers it hands out stay valid
 * until the matching Remove call.
 */
#include "engine/physics/bullet_world.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

// ----- records -----

struct SimCollider {
    ColliderSettings Settings;
    // The exact distance tests read this pose while Bullet reads the proxy's transform, so the two
    // must change together, as they do in SetColliderPose.
    Pose World;
    Pose Local;  // in the body's frame, when owned by a body
    // Null for a collider that belongs to no body; if it is not a trigger, it then has a
    // StaticObject.
    SimBody* Body = nullptr;
    // Bullet objects keep plain pointers to their shapes. Each shape is declared before the object
    // using it and is therefore destroyed after it.
    std::unique_ptr<btCollisionShape> QueryShape;
    std::unique_ptr<btCollisionObject> Proxy;         // in the query world
    std::unique_ptr<btCollisionShape> SolidShape;     // in the simulation world, when not a trigger
    std::unique_ptr<btCollisionObject> StaticObject;  // in the simulation world, when static
};

// A body and the changes waiting for the next step. Its solid colliders are merged into one Bullet
// shape, while its triggers exist only in the query world.
struct SimBody {
    BodySettings Settings;
    std::unique_ptr<btRigidBody> Rigid;
    std::unique_ptr<btCollisionShape> Shape;  // compound of the solid colliders, or a stand-in
    // While false the body still moves and falls, but the simulation filter refuses its pairs.
    bool HasSolid = false;
    // Set when a collider or layer change outdates the shape; RebuildShape clears it, at the
    // latest in the next Step.
    bool ShapeDirty = true;
    SimCollider* Direct = nullptr;  // the one collider whose shape is the body's shape, if so
    std::vector<SimCollider*> Colliders;
    std::vector<SimJoint*> Joints;
    // Shapes of colliders that left the body; the compound refers to them until it is rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> RetiredShapes;
    // Filled by the caller through Pending, then used up and reset by Step.
    PendingPush Push;
    // A target set by MoveKinematicBody is waiting; teleporting or placing the body cancels it.
    bool HasTarget = false;
    Pose Target;
    bool Moved = false;      // kinematic: placed since the last step
    float DampingStep = -1;  // the step length the damping factors were computed for
};

// A joint between A and B, or between A and the world when B is null. The record outlives its
// bodies: removing one only disconnects it, and the handle remains usable until RemoveJoint.
struct SimJoint {
    JointSettings Settings;
    SimBody* A = nullptr;
    SimBody* B = nullptr;
    std::unique_ptr<btTypedConstraint> Constraint;  // null once disconnected
    bool InWorld = false;  // the constraint is in the simulation (not parked)
    // The joint's frame as seen from each body when the joint was made; JointPivots uses the two
    // origins to show where each side now places the anchor.
    btTransform FrameA;
    btTransform FrameB;
};

namespace {
// User index of the objects in the simulation world.
constexpr int kBodyObject = 1;
constexpr int kStaticColliderObject = 2;

// Solid boxes use Bullet's usual margin, and query boxes a much thinner one. MakeShape lowers
// either for thin boxes.
constexpr float kSolidBoxMargin = 0.04f;
constexpr float kQueryBoxMargin = 0.001f;
// Share of a joint's position error the solver tries to remove in one step; Bullet's default is
// 0.2.
constexpr float kJointErp = 0.8f;

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quaternion q) {
    return btQuaternion(q.x, q.y, q.z, q.w).normalized();
}
Quaternion FromBt(const btQuaternion& q) {
    // This constructor takes w first, while Bullet's takes it last.
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.Rotation), ToBt(p.Position));
}
Pose FromBt(const btTransform& t) {
    return {FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

// Builds the shape for either world; only the box margin differs. Sizes are clamped so that
// negative or zero input still gives a shape Bullet can work with.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeDims& dims, float boxMargin) {
    switch (dims.Kind) {
        case ShapeKind::Box: {
            const Vector3 h = glm::max(dims.HalfExtents, Vector3(0, 0, 0));
            auto box = std::make_unique<btBoxShape>(ToBt(h));
            // The margin lies inside the box; thin boxes need a thinner one.
            const float smallest = std::min({h.x, h.y, h.z});
            // Half extents (1, 0.01, 1) with a margin of 0.04 get min(0.04, 0.005) = 0.005.
            box->setMargin(std::min(boxMargin, smallest * 0.5f));
            return box;
        }
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(std::max(dims.Radius, 1e-4f));
        case ShapeKind::Capsule: {
            const float radius = std::max(dims.Radius, 1e-4f);
            // Bullet wants the length between the cap centres, but Height covers the whole
            // capsule: height 2 and radius 0.5 give 1. A capsule shorter than its two caps becomes
            // a sphere.
            const float cylinder = std::max(0.0f, dims.Height - 2 * radius);
            if (dims.Axis == 0)
                return std::make_unique<btCapsuleShapeX>(radius, cylinder);
            if (dims.Axis == 2)
                return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            // Any axis value other than 0 or 2 means y.
            return std::make_unique<btCapsuleShape>(radius, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

bool IsIdentity(const Pose& p) {
    // The absolute value is needed because q and -q are the same rotation.
    return glm::length(p.Position) < 1e-6f && std::abs(p.Rotation.w) > 1 - 1e-7f;
}

int GroupOf(int layer) {
    // Masking keeps the shift in range, so layer 33 is treated as layer 1.
    return static_cast<int>(1u << (layer & 31));
}

bool Passes(const SimCollider& c, const QueryFilter& filter) {
    if ((filter.LayerMask & (1u << (c.Settings.Layer & 31))) == 0)
        return false;
    return filter.HitTriggers || !c.Settings.Trigger;
}

// Valid for proxies of the query world only: in the simulation world the user pointer may be a
// SimBody.
const SimCollider* ColliderOfProxy(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return static_cast<const SimCollider*>(object->getUserPointer());
}
}  // namespace

// ----- the worlds -----

struct BulletWorld::Impl {
    // Pairs in the simulation world: at least one dynamic body, neither a body without solid
    // colliders, layers allowed.
    struct SimulationFilter final : btOverlapFilterCallback {
        const Impl* World = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
            // Neither object would react to a contact, so the pair would be wasted work.
            if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject())
                return false;
            // The test for -1 must come before LayersCollide, which would mask -1 to layer 31.
            return World->SimLayerOf(a) >= 0 && World->SimLayerOf(b) >= 0 &&
                   World->LayersCollide(World->SimLayerOf(a), World->SimLayerOf(b));
        }
    };

    // Pairs in the query world: only those that can make a trigger contact.
    struct TriggerFilter final : btOverlapFilterCallback {
        const Impl* World = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const SimCollider* a = ColliderOfProxy(p0);
            const SimCollider* b = ColliderOfProxy(p1);
            if (!a->Settings.Trigger && !b->Settings.Trigger)
                return false;
            // Two colliders without bodies make no trigger contact, even when one of them is a
            // trigger.
            if (!a->Body && !b->Body)
                return false;
            // Both null was ruled out above, so equality here means two colliders of one body.
            if (a->Body == b->Body)
                return false;
            if (!World->LayersCollide(a->Settings.Layer, b->Settings.Layer))
                return false;
            // Without a rule the layer check decides alone. Bullet asks the filter when a pair
            // forms, not in every pass, so a changed answer takes effect only through
            // RefreshProxy.
            return !World->PairRule ||
                   World->PairRule(World->PairContext, a->Settings, b->Settings);
        }
    };

    // Each world keeps pointers to the parts above it, so the declaration order matters: the parts
    // are built first and destroyed last.
    btDefaultCollisionConfiguration SimConfig;
    btCollisionDispatcher SimDispatcher{&SimConfig};
    btDbvtBroadphase SimBroadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld Sim{&SimDispatcher, &SimBroadphase, &Solver, &SimConfig};
    SimulationFilter SimFilter;

    btDefaultCollisionConfiguration QueryConfig;
    btCollisionDispatcher QueryDispatcher{&QueryConfig};
    btDbvtBroadphase QueryBroadphase;
    btCollisionWorld Query{&QueryDispatcher, &QueryBroadphase, &QueryConfig};
    TriggerFilter QueryFilterCallback;

    // Row a, bit b says whether layers a and b collide; SetLayersCollide writes both halves to
    // keep the table symmetric.
    std::uint32_t LayerMatrix[32];
    BulletWorld::TriggerPairRule PairRule = nullptr;
    void* PairContext = nullptr;
    // Held through pointers so that the handles given out stay valid when these vectors grow.
    std::vector<std::unique_ptr<SimBody>> Bodies;
    std::vector<std::unique_ptr<SimCollider>> Colliders;
    std::vector<std::unique_ptr<SimJoint>> Joints;
    // Shared by the bodies that have no solid collider, because Bullet needs some shape on each
    // body.
    btSphereShape EmptyBodyShape{0.05f};
    // Proxies that moved or changed since the last trigger pass; only their pairs are tested
    // again, the others keep their last result.
    std::vector<btCollisionObject*> Awake;
    // A joint joined the simulation or left it: the simulation's constraints are put back in
    // creation order before the next step.
    bool ConstraintsDirty = false;

    Impl() {
        // Layers collide with one another until SetLayersCollide says otherwise.
        std::fill(std::begin(LayerMatrix), std::end(LayerMatrix), 0xffffffffu);
        SimFilter.World = this;
        QueryFilterCallback.World = this;
        SimBroadphase.getOverlappingPairCache()->setOverlapFilterCallback(&SimFilter);
        QueryBroadphase.getOverlappingPairCache()->setOverlapFilterCallback(&QueryFilterCallback);
        Sim.setGravity(btVector3(0, -9.81f, 0));
        // Bounding boxes of objects that sleep (and of static ones, which always do) are brought
        // up to date where they move, not recomputed in every step.
        Sim.setForceUpdateAllAabbs(false);
        Query.setForceUpdateAllAabbs(false);
    }

    // The records are declared after the worlds and so destroyed before them. Whatever is still
    // registered must come out here, joints ahead of the bodies they link, or the worlds would be
    // left holding dead pointers.
    ~Impl() {
        for (auto& j : Joints) {
            if (j->InWorld)
                Sim.removeConstraint(j->Constraint.get());
        }
        for (auto& c : Colliders) {
            Query.removeCollisionObject(c->Proxy.get());
            if (c->StaticObject)
                Sim.removeCollisionObject(c->StaticObject.get());
        }
        for (auto& b : Bodies)
            Sim.removeRigidBody(b->Rigid.get());
    }

    bool LayersCollide(int a, int b) const { return (LayerMatrix[a & 31] & (1u << (b & 31))) != 0; }

    // The layer of a simulation-world object, or -1 when it must not pair with anything.
    int SimLayerOf(const btCollisionObject* object) const {
        if (object->getUserIndex() == kBodyObject) {
            const auto* body = static_cast<const SimBody*>(object->getUserPointer());
            return body->HasSolid ? body->Settings.Layer : -1;
        }
        return static_cast<const SimCollider*>(object->getUserPointer())->Settings.Layer;
    }

    void AddProxy(SimCollider& c) {
        // The mask of -1 admits every group; the pair filter makes the real decision.
        Query.addCollisionObject(c.Proxy.get(), GroupOf(c.Settings.Layer), -1);
        Wake(*c.Proxy);
    }
    void Wake(btCollisionObject& proxy) {
        // An active state also means the proxy is already listed in Awake, so this keeps the list
        // free of duplicates. Code that activates a proxy must therefore go through here.
        if (proxy.getActivationState() == ACTIVE_TAG)
            return;
        proxy.forceActivationState(ACTIVE_TAG);
        Awake.push_back(&proxy);
    }
    // Re-enters a proxy so the broadphase filter is asked again about its pairs.
    void RefreshProxy(SimCollider& c) {
        Query.removeCollisionObject(c.Proxy.get());
        AddProxy(c);
    }

    void AddRigid(SimBody& b) {
        Sim.addRigidBody(b.Rigid.get(), GroupOf(b.Settings.Layer), -1);
        // Adding a body gives it the world's gravity only if it uses it; for the others a gravity
        // from earlier settings would remain, so it is cleared here.
        if (!b.Settings.UseGravity || b.Settings.Kinematic)
            b.Rigid->setGravity(btVector3(0, 0, 0));
    }

    // Static solid colliders are simulation objects of their own; owned ones are compound children.
    void UpdateStaticObject(SimCollider& c) {
        // The object should exist exactly while the collider is solid and has no body; the
        // branches create or drop it to match, and do nothing if it already does.
        const bool wanted = !c.Body && !c.Settings.Trigger;
        if (wanted && !c.StaticObject) {
            c.SolidShape = MakeShape(c.Settings.Shape, kSolidBoxMargin);
            c.StaticObject = std::make_unique<btCollisionObject>();
            c.StaticObject->setCollisionShape(c.SolidShape.get());
            c.StaticObject->setWorldTransform(ToBt(c.World));
            c.StaticObject->setUserPointer(&c);
            c.StaticObject->setUserIndex(kStaticColliderObject);
            c.StaticObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            c.StaticObject->forceActivationState(ISLAND_SLEEPING);  // as Bullet's static bodies
            Sim.addCollisionObject(c.StaticObject.get(), GroupOf(c.Settings.Layer), -1);
        } else if (!wanted && c.StaticObject) {
            Sim.removeCollisionObject(c.StaticObject.get());
            c.StaticObject.reset();
        }
    }

    void MarkShapeDirty(SimBody* body) {
        if (body)
            body->ShapeDirty = true;
    }

    btVector3 InertiaOf(SimBody& b) const {
        const float mass = b.Settings.Mass;
        if (!b.HasSolid) {
            // Stands in for the real shape, since the tiny EmptyBodyShape would make the body spin
            // far too easily: mass 10 gives 0.4 * 10 * 0.25 = 1, against 0.01 for a radius of
            // 0.05.
            const float i = 0.4f * mass * 0.25f;  // a solid ball of radius 0.5
            return {i, i, i};
        }
        btVector3 inertia(0, 0, 0);
        b.Rigid->getCollisionShape()->calculateLocalInertia(mass, inertia);
        return inertia;
    }

    // Reads the inertia from the current collision shape, so the shape must be set first.
    void ApplyMass(SimBody& b) {
        if (b.Settings.Kinematic) {
            // Bullet takes zero mass as immovable: contacts and forces do not move the body.
            b.Rigid->setMassProps(0, btVector3(0, 0, 0));
        } else {
            b.Rigid->setMassProps(b.Settings.Mass, InertiaOf(b));
        }
        // The world-space tensor is derived from the local inertia and the orientation, so it has
        // to be renewed after either changes.
        b.Rigid->updateInertiaTensor();
    }

    void ApplyFlags(SimBody& b) {
        // Only the kinematic bit is cleared and set again; the other flags survive.
        int flags = b.Rigid->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.Settings.Kinematic)
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.Rigid->setCollisionFlags(flags);
        int bodyFlags = b.Rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (!b.Settings.UseGravity || b.Settings.Kinematic)
            bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
        b.Rigid->setFlags(bodyFlags);
        // Kinematic bodies too may sleep while they stay put; placing or moving one wakes it.
        b.Rigid->forceActivationState(ACTIVE_TAG);
        // Starts the rest timer over, so the body does not fall asleep right after the change.
        b.Rigid->setDeactivationTime(0);
    }

    // Rebuilds the body's shape from its solid colliders and re-enters it into the simulation.
    void RebuildShape(SimBody& b) {
        b.ShapeDirty = false;
        b.Direct = nullptr;
        std::vector<SimCollider*> solid;
        for (SimCollider* c : b.Colliders) {
            if (!c->Settings.Trigger)
                solid.push_back(c);
        }
        // Out of the simulation first: the collider shapes are replaced below while the rigid body
        // still points at the old ones. Entering it again also makes Bullet ask the pair filter
        // afresh about layer and HasSolid.
        Sim.removeRigidBody(b.Rigid.get());
        std::unique_ptr<btCollisionShape> shape;
        if (solid.empty()) {
            b.HasSolid = false;
            b.Rigid->setCollisionShape(&EmptyBodyShape);
        } else if (solid.size() == 1 && IsIdentity(solid[0]->Local)) {
            // One collider at the body's origin: its own shape, not a compound of one.
            b.HasSolid = true;
            solid[0]->SolidShape = MakeShape(solid[0]->Settings.Shape, kSolidBoxMargin);
            b.Rigid->setCollisionShape(solid[0]->SolidShape.get());
            b.Direct = solid[0];
        } else {
            b.HasSolid = true;
            auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solid.size()));
            for (SimCollider* c : solid) {
                c->SolidShape = MakeShape(c->Settings.Shape, kSolidBoxMargin);
                compound->addChildShape(ToBt(c->Local), c->SolidShape.get());
            }
            shape = std::move(compound);
            b.Rigid->setCollisionShape(shape.get());
        }
        // The old compound is freed only now that the rigid body points at the new shape.
        b.Shape = std::move(shape);
        // No compound refers to these any more.
        b.RetiredShapes.clear();
        // The inertia is computed from the shape just set, and the body enters the world with its
        // final mass.
        ApplyMass(b);
        AddRigid(b);
    }

    void RebuildIfDirty(SimBody& b) {
        if (b.ShapeDirty)
            RebuildShape(b);
    }

    void Detach(SimCollider& c) {
        if (!c.Body)
            return;
        auto& list = c.Body->Colliders;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        // Kept instead of freed, because the body's Bullet shape still points at it until
        // RebuildShape has run.
        if (c.SolidShape)
            c.Body->RetiredShapes.push_back(std::move(c.SolidShape));
        c.Body->ShapeDirty = true;
        c.Body = nullptr;
    }

    // A joint between bodies that are both kinematic (or a kinematic body and the world) holds
    // nothing the game moves itself: it is parked outside the simulation until one of them is
    // simulated (a ragdoll going limp), which saves the solver a constraint per step.
    static bool Simulated(const SimJoint& j) {
        return (j.A && !j.A->Settings.Kinematic) || (j.B && !j.B->Settings.Kinematic);
    }

    // Only raises the flag when a joint's place, in or out of the simulation, no longer fits its
    // bodies; the move itself happens in PutConstraintsInOrder at the next step.
    void NoteJointsOf(const SimBody& b) {
        for (const SimJoint* j : b.Joints) {
            if (j->Constraint && Simulated(*j) != j->InWorld)
                ConstraintsDirty = true;
        }
    }

    // The simulated joints, in the order they were made.
    void PutConstraintsInOrder() {
        if (!ConstraintsDirty)
            return;
        ConstraintsDirty = false;
        // Takes every joint out before adding any, so the second loop alone sets the order. The
        // solver works through constraints one after another, so its result depends on that order.
        for (auto it = Joints.rbegin(); it != Joints.rend(); ++it) {
            SimJoint& j = **it;
            if (j.InWorld)
                Sim.removeConstraint(j.Constraint.get());
            j.InWorld = false;
        }
        for (auto& j : Joints) {
            if (j->Constraint && Simulated(*j)) {
                // Bullet's flag means the opposite of the setting: true switches collisions
                // between the linked bodies off.
                Sim.addConstraint(j->Constraint.get(), !j->Settings.EnableCollision);
                j->InWorld = true;
            }
        }
    }

    // Leaves the record in Joints with no constraint and no bodies, so a second call has nothing
    // to do. The constraint leaves the simulation before it is destroyed.
    void Disconnect(SimJoint& j) {
        if (j.InWorld)
            Sim.removeConstraint(j.Constraint.get());
        j.InWorld = false;
        j.Constraint.reset();
        for (SimBody* body : {j.A, j.B}) {
            if (!body)
                continue;
            auto& list = body->Joints;
            list.erase(std::remove(list.begin(), list.end(), &j), list.end());
        }
        j.A = nullptr;
        j.B = nullptr;
    }

    // Moves the cast along its path with exact distances from Bullet's estimate of the first
    // contact, so the reported distance does not carry the sweep's tolerance.
    static float RefineContact(const SimCollider& c, Vector3 origin, Vector3 direction,
                               float radius, float estimate, float maxDistance) {
        // Free space between the cast sphere's surface and the shape when the centre has travelled
        // t; zero or less means contact.
        auto gapAt = [&](float t) {
            return DistanceToShape(c.Settings.Shape, c.World, origin + direction * t) - radius;
        };
        // Starts a little before the estimate, which may be slightly late.
        float t = std::max(0.0f, estimate - 0.05f);
        if (gapAt(t) <= 0)
            t = 0;  // the estimate was late: trace from the start
        for (int i = 0; i < 128; ++i) {
            const float gap = gapAt(t);
            if (gap <= 1e-5f)
                break;
            // The gap is the distance to the nearest point of the shape, so advancing by it cannot
            // jump through the surface. With radius 0.5, a wall 3 ahead and an estimate of 2.52,
            // the trace starts at 2.47, finds a gap of 0.03 and stops at 2.5.
            t += gap;
            // The refined path slipped past the shape, as a grazing cast can, so Bullet's answer
            // stands.
            if (t > maxDistance)
                return estimate;
        }
        return std::min(t, maxDistance);
    }

    static void FillHit(const SimCollider& c, Vector3 origin, Vector3 direction, float radius,
                        float distance, CastHit& hit) {
        const Vector3 centre = origin + direction * distance;
        const Vector3 point =
            radius > 0 ? ClosestPointOnShape(c.Settings.Shape, c.World, centre) : centre;
        // A ray's point lies on the surface: take the normal from slightly behind it, where the
        // nearest feature is well defined.
        const Vector3 probe = radius > 0 ? centre : centre - direction * 1e-3f;
        Vector3 normal = probe - ClosestPointOnShape(c.Settings.Shape, c.World, probe);
        const float length = glm::length(normal);
        // If the probe coincides with the surface point there is no direction between them, and
        // the normal faces back along the cast.
        normal = length > 1e-7f ? normal / length : -direction;
        // Queries are const, yet the caller receives the same changeable handle AddCollider
        // returned.
        hit.Collider = const_cast<SimCollider*>(&c);
        hit.Distance = distance;
        hit.Normal = normal;
        hit.Point = point;
    }

    // How far a cast can usefully travel: past every proxy of the query world.
    float Reach(Vector3 origin, float radius) const {
        // A reach of 0 makes the casts report a miss at once.
        if (Colliders.empty())
            return 0;
        btVector3 lo, hi;
        QueryBroadphase.getBroadphaseAabb(lo, hi);
        float farthest = 0;
        // The three bits of corner choose the high or low side on x, y and z. The farthest point
        // of a box from any origin is one of its corners.
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p{(corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(),
                            (corner & 4) ? hi.z() : lo.z()};
            farthest = std::max(farthest, glm::length(p - origin));
        }
        // The extra unit keeps the end of the cast clear of the last box. A finite reach also lets
        // callers pass an infinite maxDistance, which could not be turned into an end point.
        return farthest + radius + 1;
    }
};

// ----- setup -----

BulletWorld::BulletWorld() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it.
BulletWorld::~BulletWorld() = default;

void BulletWorld::SetGravity(Vector3 gravity) {
    impl_->Sim.setGravity(ToBt(gravity));
    // Bullet passes a new world gravity on to active bodies only, so sleeping ones get it here and
    // are woken to respond to it.
    for (auto& b : impl_->Bodies) {
        if (b->Settings.UseGravity && !b->Settings.Kinematic) {
            b->Rigid->setGravity(ToBt(gravity));
            b->Rigid->activate(true);
        }
    }
}

Vector3 BulletWorld::Gravity() const {
    return FromBt(impl_->Sim.getGravity());
}

void BulletWorld::SetLayersCollide(int layer1, int layer2, bool collide) {
    const int a = layer1 & 31;
    const int b = layer2 & 31;
    // An unchanged setting returns early, since the refresh below touches every collider and body.
    if (impl_->LayersCollide(a, b) == collide)
        return;
    if (collide) {
        impl_->LayerMatrix[a] |= 1u << b;
        impl_->LayerMatrix[b] |= 1u << a;
    } else {
        impl_->LayerMatrix[a] &= ~(1u << b);
        impl_->LayerMatrix[b] &= ~(1u << a);
    }
    // Existing pairs were admitted under the old matrix: ask again.
    for (auto& c : impl_->Colliders) {
        impl_->RefreshProxy(*c);
        if (c->StaticObject) {
            impl_->Sim.removeCollisionObject(c->StaticObject.get());
            impl_->Sim.addCollisionObject(c->StaticObject.get(), GroupOf(c->Settings.Layer), -1);
        }
    }
    // Bodies are entered again by RebuildShape in the next step, which has the same effect for
    // their pairs.
    for (auto& body : impl_->Bodies)
        body->ShapeDirty = true;
}

bool BulletWorld::LayersCollide(int layer1, int layer2) const {
    return impl_->LayersCollide(layer1, layer2);
}

void BulletWorld::SetTriggerPairRule(TriggerPairRule rule, void* context) {
    // The context is kept as a plain pointer and handed to the rule later, so it must stay valid
    // as long as the rule is set.
    impl_->PairRule = rule;
    impl_->PairContext = context;
    for (auto& c : impl_->Colliders)
        impl_->RefreshProxy(*c);
}

// For a caller whose pair rule now answers differently about this collider.
void BulletWorld::RefreshCollider(SimCollider* collider) {
    impl_->RefreshProxy(*collider);
}

// ----- bodies -----

SimBody* BulletWorld::AddBody(const BodySettings& settings, const Pose& pose) {
    auto body = std::make_unique<SimBody>();
    body->Settings = settings;
    // Zero mass would make Bullet treat the body as static, and Step divides by the mass.
    body->Settings.Mass = std::max(settings.Mass, 1e-7f);
    // No motion state is given, so poses are read straight from the rigid body's world transform.
    btRigidBody::btRigidBodyConstructionInfo info(body->Settings.Mass, nullptr,
                                                  &impl_->EmptyBodyShape);
    info.m_startWorldTransform = ToBt(pose);
    body->Rigid = std::make_unique<btRigidBody>(info);
    body->Rigid->setUserPointer(body.get());
    body->Rigid->setUserIndex(kBodyObject);
    // Linear and angular speeds below which a body may fall asleep, much lower than Bullet's
    // defaults, so slow movement is not frozen.
    body->Rigid->setSleepingThresholds(0.05f, 0.05f);
    // Flags and mass come before the body is added, because Bullet looks at them when it decides
    // on gravity and static handling.
    impl_->ApplyFlags(*body);
    impl_->ApplyMass(*body);
    impl_->AddRigid(*body);
    body->ShapeDirty = false;
    SimBody* raw = body.get();
    impl_->Bodies.push_back(std::move(body));
    return raw;
}

// The body's joints are disconnected but their records stay, and its colliders live on without an
// owner, solid ones as static objects.
void BulletWorld::RemoveBody(SimBody* body) {
    if (!body)
        return;
    // Disconnect removes the joint from this list, which is what ends the loop.
    while (!body->Joints.empty())
        impl_->Disconnect(*body->Joints.back());
    // Iterates over a copy, as AttachCollider erases each collider from the original.
    for (SimCollider* c : std::vector<SimCollider*>(body->Colliders)) {
        AttachCollider(c, nullptr, Pose{});
    }
    impl_->Sim.removeRigidBody(body->Rigid.get());
    auto& list = impl_->Bodies;
    list.erase(std::find_if(list.begin(), list.end(), [&](auto& b) { return b.get() == body; }));
}

void BulletWorld::ChangeBody(SimBody* body, const BodySettings& settings) {
    BodySettings next = settings;
    next.Mass = std::max(settings.Mass, 1e-7f);
    // Equal settings do nothing, so repeating them does not wake a sleeping body.
    if (next == body->Settings)
        return;
    const BodySettings previous = body->Settings;
    body->Settings = next;
    btRigidBody& rigid = *body->Rigid;
    // These three are taken into account when a body enters the world; mass and drag can change in
    // place.
    const bool reenter = previous.Kinematic != next.Kinematic || previous.Layer != next.Layer ||
                         previous.UseGravity != next.UseGravity;
    if (reenter) {
        // Clearing the kinematic flag on a body in the world is not enough: take it out, change
        // it, give it mass and inertia, and put it back at rest and awake.
        impl_->RebuildIfDirty(*body);
        impl_->Sim.removeRigidBody(&rigid);
        impl_->ApplyFlags(*body);
        impl_->ApplyMass(*body);
        // A change between kinematic and dynamic drops old velocities, forces and target. Matching
        // the interpolation pose to the current one keeps Bullet from reading the difference as
        // motion.
        if (previous.Kinematic != next.Kinematic) {
            rigid.setLinearVelocity(btVector3(0, 0, 0));
            rigid.setAngularVelocity(btVector3(0, 0, 0));
            rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
            rigid.clearForces();
            body->HasTarget = false;
        }
        impl_->AddRigid(*body);
        if (!next.UseGravity)
            rigid.setGravity(btVector3(0, 0, 0));
        // Its joints may now have to enter or leave the simulation.
        impl_->NoteJointsOf(*body);
    } else {
        impl_->ApplyMass(*body);
    }
    if (!next.Kinematic)
        rigid.activate(true);
    // The drag may have changed, so this forces Step to compute the damping again.
    body->DampingStep = -1;
}

const BodySettings& BulletWorld::Settings(const SimBody* body) const {
    return body->Settings;
}

// Jumps without creating motion: a kinematic body ends at rest, while a dynamic one keeps its
// velocity and wakes up. Compare PlaceKinematicBody, where the jump counts as movement.
void BulletWorld::TeleportBody(SimBody* body, const Pose& pose) {
    btRigidBody& rigid = *body->Rigid;
    rigid.setCenterOfMassTransform(ToBt(pose));
    // Otherwise the next step would take the jump of a kinematic body for movement and derive a
    // velocity from it.
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    if (body->Settings.Kinematic) {
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rigid.activate(true);
    }
    // Automatic updates are off for sleeping objects, so the bounding box is refreshed by hand.
    impl_->Sim.updateSingleAabb(&rigid);
    body->HasTarget = false;
}

void BulletWorld::PlaceKinematicBody(SimBody* body, const Pose& pose) {
    body->Rigid->setWorldTransform(ToBt(pose));
    // Awake now: the step brings its bounding box up to date.
    body->Rigid->activate(true);
    // Tells Step to keep the body awake for one step; the interpolation pose is left behind on
    // purpose, so Bullet derives a velocity from the move.
    body->Moved = true;
    body->HasTarget = false;
}

// Only noted here and carried out by the next Step, so the last of several calls wins. A body that
// is dynamic by then is teleported to the target.
void BulletWorld::MoveKinematicBody(SimBody* body, const Pose& target) {
    body->HasTarget = true;
    body->Target = target;
}

Pose BulletWorld::BodyPose(const SimBody* body) const {
    return FromBt(body->Rigid->getWorldTransform());
}

Vector3 BulletWorld::LinearVelocity(const SimBody* body) const {
    return FromBt(body->Rigid->getLinearVelocity());
}

void BulletWorld::SetLinearVelocity(SimBody* body, Vector3 velocity) {
    // Bullet derives a kinematic body's velocity from how it is moved, so a value set here is
    // ignored.
    if (body->Settings.Kinematic)
        return;
    body->Rigid->setLinearVelocity(ToBt(velocity));
    // Setting zero does not disturb a sleeping body.
    if (velocity != Vector3(0, 0, 0))
        body->Rigid->activate(true);
}

Vector3 BulletWorld::AngularVelocity(const SimBody* body) const {
    return FromBt(body->Rigid->getAngularVelocity());
}

void BulletWorld::SetAngularVelocity(SimBody* body, Vector3 velocity) {
    if (body->Settings.Kinematic)
        return;
    body->Rigid->setAngularVelocity(ToBt(velocity));
    if (velocity != Vector3(0, 0, 0))
        body->Rigid->activate(true);
}

// The caller adds to the returned record. Nothing happens until Step, which wakes a dynamic body
// if the sum is not zero and discards pushes on a kinematic one.
PendingPush& BulletWorld::Pending(SimBody* body) {
    return body->Push;
}

bool BulletWorld::IsAwake(const SimBody* body) const {
    return body->Rigid->isActive();
}

void BulletWorld::WakeUp(SimBody* body) {
    body->Rigid->activate(true);
}

// ----- colliders -----

SimCollider* BulletWorld::AddCollider(const ColliderSettings& settings, const Pose& worldPose) {
    auto c = std::make_unique<SimCollider>();
    c->Settings = settings;
    c->Settings.Layer &= 31;
    c->World = worldPose;
    c->QueryShape = MakeShape(settings.Shape, kQueryBoxMargin);
    c->Proxy = std::make_unique<btCollisionObject>();
    c->Proxy->setCollisionShape(c->QueryShape.get());
    c->Proxy->setWorldTransform(ToBt(worldPose));
    c->Proxy->setUserPointer(c.get());
    c->Proxy->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A new Bullet object starts out active, and Wake would then take it for one already listed.
    // Asleep, it is put into Awake by AddProxy and tested in the next trigger pass.
    c->Proxy->forceActivationState(ISLAND_SLEEPING);
    impl_->AddProxy(*c);
    impl_->UpdateStaticObject(*c);
    SimCollider* raw = c.get();
    impl_->Colliders.push_back(std::move(c));
    return raw;
}

void BulletWorld::RemoveCollider(SimCollider* collider) {
    if (!collider)
        return;
    impl_->Detach(*collider);
    auto& awake = impl_->Awake;
    // The proxy is about to be destroyed and must not be left in the list.
    awake.erase(std::remove(awake.begin(), awake.end(), collider->Proxy.get()), awake.end());
    // Both Bullet objects leave their worlds before the record that owns them is erased.
    impl_->Query.removeCollisionObject(collider->Proxy.get());
    if (collider->StaticObject)
        impl_->Sim.removeCollisionObject(collider->StaticObject.get());
    auto& list = impl_->Colliders;
    list.erase(
        std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == collider; }));
}

// Moves the query proxy and, for a static collider, its simulation object. The solid shape of an
// owned collider is not touched: it follows its body through the local pose.
void BulletWorld::SetColliderPose(SimCollider* collider, const Pose& worldPose) {
    collider->World = worldPose;
    const btTransform t = ToBt(worldPose);
    collider->Proxy->setWorldTransform(t);
    impl_->Query.updateSingleAabb(collider->Proxy.get());
    impl_->Wake(*collider->Proxy);
    if (collider->StaticObject) {
        collider->StaticObject->setWorldTransform(t);
        // Static objects sleep, so their bounding boxes change only when asked to.
        impl_->Sim.updateSingleAabb(collider->StaticObject.get());
    }
}

// Hands a collider to another body, or to none with a null body, which makes a solid collider
// static. The same owner again only changes the local pose.
void BulletWorld::AttachCollider(SimCollider* collider, SimBody* body, const Pose& localToBody) {
    if (collider->Body == body) {
        SetColliderLocalPose(collider, localToBody);
        return;
    }
    impl_->Detach(*collider);
    collider->Body = body;
    collider->Local = localToBody;
    if (body) {
        body->Colliders.push_back(collider);
        // Triggers are no part of the simulated shape, so they need no rebuild.
        if (!collider->Settings.Trigger)
            body->ShapeDirty = true;
    }
    // Runs after Body is set, as both calls decide by it: the static object exists only without a
    // body, and the trigger filter compares owners.
    impl_->UpdateStaticObject(*collider);
    impl_->RefreshProxy(*collider);
}

void BulletWorld::SetColliderLocalPose(SimCollider* collider, const Pose& localToBody) {
    collider->Local = localToBody;
    SimBody* body = collider->Body;
    // Nothing to patch: either the collider is not in the simulated shape, or the pending rebuild
    // will read the new Local itself.
    if (!body || collider->Settings.Trigger || body->ShapeDirty || !body->HasSolid)
        return;
    if (body->Direct) {
        if (!IsIdentity(localToBody))
            body->ShapeDirty = true;  // needs a compound now
        return;
    }
    auto* compound = static_cast<btCompoundShape*>(body->Shape.get());
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        // Children are recognised by shape pointer, since the compound does not know the
        // colliders.
        if (compound->getChildShape(i) == collider->SolidShape.get()) {
            compound->updateChildTransform(i, ToBt(localToBody));
            // The child may have moved beyond the body's old bounding box, which would hide new
            // contacts.
            impl_->Sim.updateSingleAabb(body->Rigid.get());
            return;
        }
    }
}

void BulletWorld::SetColliderShape(SimCollider* collider, const ShapeDims& shape) {
    if (SameShape(collider->Settings.Shape, shape))
        return;
    collider->Settings.Shape = shape;
    collider->QueryShape = MakeShape(shape, kQueryBoxMargin);
    collider->Proxy->setCollisionShape(collider->QueryShape.get());
    // Entering the proxy anew computes its bounding box for the new shape and drops contact data
    // cached for the old one.
    impl_->RefreshProxy(*collider);
    if (collider->StaticObject) {
        impl_->Sim.removeCollisionObject(collider->StaticObject.get());
        // UpdateStaticObject builds only when there is no object, so the old one has to go first.
        collider->StaticObject.reset();
        impl_->UpdateStaticObject(*collider);
    }
    if (collider->Body && !collider->Settings.Trigger)
        collider->Body->ShapeDirty = true;
}

// Affects queries, triggers and a static collider's contacts. An owned solid collider still
// collides by its body's layer, so the body needs no rebuild.
void BulletWorld::SetColliderLayer(SimCollider* collider, int layer) {
    layer &= 31;
    if (collider->Settings.Layer == layer)
        return;
    collider->Settings.Layer = layer;
    impl_->RefreshProxy(*collider);
    if (collider->StaticObject) {
        impl_->Sim.removeCollisionObject(collider->StaticObject.get());
        impl_->Sim.addCollisionObject(collider->StaticObject.get(), GroupOf(layer), -1);
    }
}

void BulletWorld::SetColliderTrigger(SimCollider* collider, bool trigger) {
    if (collider->Settings.Trigger == trigger)
        return;
    collider->Settings.Trigger = trigger;
    impl_->UpdateStaticObject(*collider);
    impl_->RefreshProxy(*collider);
    // The collider joins or leaves the body's simulated shape.
    if (collider->Body)
        collider->Body->ShapeDirty = true;
}

const ColliderSettings& BulletWorld::Settings(const SimCollider* collider) const {
    return collider->Settings;
}

SimBody* BulletWorld::BodyOf(const SimCollider* collider) const {
    return collider->Body;
}

Pose BulletWorld::ColliderPose(const SimCollider* collider) const {
    return collider->World;
}

Pose BulletWorld::ColliderLocalPose(const SimCollider* collider) const {
    return collider->Local;
}

// ----- joints -----

namespace {
// A frame whose x axis is `x` and whose z axis is as close to `zHint` as it can be.
btMatrix3x3 FrameBasis(Vector3 x, Vector3 zHint) {
    x = glm::normalize(x);
    // Takes away the part of the hint that lies along x, which leaves z perpendicular to it.
    Vector3 z = zHint - x * glm::dot(zHint, x);
    // The hint was parallel to x or zero, so any perpendicular will do; the y axis serves unless x
    // itself is close to it.
    if (glm::length(z) < 1e-4f) {
        z = std::abs(x.y) < 0.9f ? glm::cross(x, Vector3(0, 1, 0))
                                 : glm::cross(x, Vector3(1, 0, 0));
    }
    z = glm::normalize(z);
    // This order makes the frame right-handed: z cross x is y.
    const Vector3 y = glm::cross(z, x);
    // The constructor reads row by row, so x, y and z become the columns.
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}
}  // namespace

// Anchor and axes are in world space, and the bodies' poses at this moment define the joint's rest
// position, so place the bodies first. A null b ties a to the world; a null a, or a body joined to
// itself, gives null.
SimJoint* BulletWorld::AddJoint(const JointSettings& settings, SimBody* a, SimBody* b) {
    if (!a || a == b)
        return nullptr;
    impl_->RebuildIfDirty(*a);
    if (b)
        impl_->RebuildIfDirty(*b);
    auto joint = std::make_unique<SimJoint>();
    joint->Settings = settings;
    joint->A = a;
    joint->B = b;
    btRigidBody& rigidA = *a->Rigid;
    // Bullet's shared immovable body stands for the world; with an identity pose, FrameB is then
    // in world coordinates.
    btRigidBody& rigidB = b ? *b->Rigid : btTypedConstraint::getFixedBody();
    const btTransform poseA = rigidA.getWorldTransform();
    const btTransform poseB = b ? rigidB.getWorldTransform() : btTransform::getIdentity();

    btMatrix3x3 basis;
    if (settings.Kind == JointKind::Hinge) {
        // Bullet's hinge turns about the frame's z axis.
        const btMatrix3x3 twistFrame = FrameBasis(settings.Axis, settings.SwingAxis);
        // Shifts the columns from (x, y, z) to (y, z, x), which puts the joint axis on z. A cyclic
        // shift keeps the frame right-handed, while swapping two columns would mirror it.
        basis.setValue(twistFrame[0][1], twistFrame[0][2], twistFrame[0][0], twistFrame[1][1],
                       twistFrame[1][2], twistFrame[1][0], twistFrame[2][1], twistFrame[2][2],
                       twistFrame[2][0]);
    } else {
        basis = FrameBasis(settings.Axis, settings.SwingAxis);
    }
    const btTransform world(basis, ToBt(settings.Anchor));
    // The same world frame expressed in each body's space, so both sides agree at the start.
    joint->FrameA = poseA.inverse() * world;
    joint->FrameB = poseB.inverse() * world;

    std::unique_ptr<btTypedConstraint> constraint;
    if (settings.Kind == JointKind::Hinge) {
        auto hinge = std::make_unique<btHingeConstraint>(rigidA, rigidB, joint->FrameA,
                                                         joint->FrameB, false);
        if (settings.UseLimits) {
            hinge->setLimit(glm::radians(settings.MinDegrees), glm::radians(settings.MaxDegrees));
        }
        constraint = std::move(hinge);
    } else {
        // Bullet limits the twist symmetrically: centre the allowed range on the frame of A.
        const float low = glm::radians(std::min(settings.LowTwist, settings.HighTwist));
        const float high = glm::radians(std::max(settings.LowTwist, settings.HighTwist));
        btTransform frameA = joint->FrameA;
        // For a twist from -20 to 70 degrees the frame turns by 25, and the limit below becomes 45
        // to either side. Only a copy is turned; its origin stays, so JointPivots still holds.
        frameA.setBasis(frameA.getBasis() *
                        btMatrix3x3(btQuaternion(btVector3(1, 0, 0), (low + high) * 0.5f)));
        auto cone = std::make_unique<btConeTwistConstraint>(rigidA, rigidB, frameA, joint->FrameB);
        cone->setLimit(glm::radians(std::max(settings.Swing1, 0.0f)),
                       glm::radians(std::max(settings.Swing2, 0.0f)), (high - low) * 0.5f);
        constraint = std::move(cone);
    }
    // A limb thrown hard spins fast, and at the default error correction its joint visibly drifts
    // apart for many steps; pull it back together within a few.
    if (settings.Kind == JointKind::Hinge) {
        constraint->setParam(BT_CONSTRAINT_ERP, kJointErp, -1);
    } else {
        // Axes 0 to 2 address the part of the cone joint that holds the two anchors together.
        for (int axis = 0; axis < 3; ++axis)
            constraint->setParam(BT_CONSTRAINT_ERP, kJointErp, axis);
    }
    joint->Constraint = std::move(constraint);
    if (Impl::Simulated(*joint)) {
        // After the others, as it is the newest; a pending reordering puts it there too.
        impl_->Sim.addConstraint(joint->Constraint.get(), !settings.EnableCollision);
        joint->InWorld = true;
    }
    // Both bodies list the joint, so that RemoveBody can disconnect it and ChangeBody can notice
    // when it must enter or leave the simulation.
    a->Joints.push_back(joint.get());
    if (b)
        b->Joints.push_back(joint.get());
    SimJoint* raw = joint.get();
    impl_->Joints.push_back(std::move(joint));
    return raw;
}

void BulletWorld::RemoveJoint(SimJoint* joint) {
    if (!joint)
        return;
    impl_->Disconnect(*joint);
    auto& list = impl_->Joints;
    list.erase(std::find_if(list.begin(), list.end(), [&](auto& j) { return j.get() == joint; }));
}

// Turns false once either body has been removed, though the handle itself is still valid.
bool BulletWorld::IsConnected(const SimJoint* joint) const {
    return joint && joint->Constraint != nullptr;
}

// The anchor in world space as each body carries it; the distance between the two points is how
// far the joint has been pulled apart.
std::pair<Vector3, Vector3> BulletWorld::JointPivots(const SimJoint* joint) const {
    if (!joint->Constraint)
        return {};
    const btTransform& a = joint->Constraint->getRigidBodyA().getWorldTransform();
    const btTransform& b = joint->Constraint->getRigidBodyB().getWorldTransform();
    return {FromBt(a * joint->FrameA.getOrigin()), FromBt(b * joint->FrameB.getOrigin())};
}

// ----- stepping -----

void BulletWorld::Step(float dt) {
    // Also turns away NaN. Pushes and targets then stay pending for the next real step.
    if (!(dt > 0))
        return;
    impl_->PutConstraintsInOrder();
    for (auto& b : impl_->Bodies) {
        SimBody& body = *b;
        // Done before anything else, so the new shape, mass and inertia are in place for this
        // step.
        impl_->RebuildIfDirty(body);
        btRigidBody& rigid = *body.Rigid;
        PendingPush& push = body.Push;
        if (body.Settings.Kinematic) {
            if (body.HasTarget) {
                // The solver derives the body's velocity from this jump, so it pushes others.
                rigid.setWorldTransform(ToBt(body.Target));
                body.HasTarget = false;
                body.Moved = true;
            }
            // A moved body is active for this step and gets its velocity from the move. In a later
            // step without a move that velocity becomes zero, and the branch below puts the body
            // to sleep.
            if (body.Moved) {
                rigid.activate(true);
            } else if (rigid.isActive() && rigid.getLinearVelocity().isZero() &&
                       rigid.getAngularVelocity().isZero()) {
                // It stayed put through a whole step (Bullet found it no velocity): it sleeps
                // until it is moved, which saves Bullet saving its pose in every step.
                rigid.forceActivationState(ISLAND_SLEEPING);
            }
            body.Moved = false;
        } else {
            if (body.HasTarget) {
                TeleportBody(&body, body.Target);
            }
            const float inverseMass = 1.0f / body.Settings.Mass;
            // Force and acceleration act over the step, impulse and velocity change at once: with
            // mass 2 and dt 0.02, a force of 100 adds 1 and an impulse of 4 adds 2.
            const Vector3 change = push.Force * inverseMass * dt + push.Acceleration * dt +
                                   push.Impulse * inverseMass + push.VelocityChange;
            // A zero sum leaves a sleeping body asleep.
            if (change != Vector3(0, 0, 0)) {
                rigid.setLinearVelocity(rigid.getLinearVelocity() + ToBt(change));
                rigid.activate(true);
            }
            // The powers are worked out again only when the step length changes or ChangeBody has
            // reset DampingStep.
            if (body.DampingStep != dt) {
                // Bullet damps by (1 - d)^dt; choose d so that the factor is max(0, 1 - drag dt).
                auto factor = [dt](float drag) {
                    // With drag 2 and dt 0.02, keep is 0.96 and the damping 1 - 0.96^50, about
                    // 0.87; Bullet's power of dt turns that back into 0.96.
                    const double keep = std::max(0.0, 1.0 - static_cast<double>(drag) * dt);
                    return static_cast<float>(1.0 - std::pow(keep, 1.0 / dt));
                };
                rigid.setDamping(factor(body.Settings.Drag), factor(body.Settings.AngularDrag));
                body.DampingStep = dt;
            }
        }
        // Cleared for kinematic bodies too, or their pushes would pile up and fire when they turn
        // dynamic.
        push = PendingPush{};
    }
    // Zero substeps makes Bullet advance by exactly dt in one step, without splitting or
    // interpolating.
    impl_->Sim.stepSimulation(dt, 0);
}

// Fills out with the touching trigger pairs at the current proxy poses, each pair ordered by Id
// and listed once. Proxies that moved since the last pass are tested again and then put to sleep.
void BulletWorld::FindTriggerOverlaps(std::vector<std::pair<SimCollider*, SimCollider*>>& out) {
    out.clear();
    btCollisionDispatcher& dispatcher = impl_->QueryDispatcher;
    // Pairs with a proxy that moved are measured afresh (the dispatcher skips pairs of two
    // inactive objects): only what overlaps at the current poses counts, so their points of
    // earlier passes are dropped first.
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getBody0()->isActive() || m->getBody1()->isActive())
            m->clearManifold();
    }
    impl_->Query.computeOverlappingPairs();
    dispatcher.dispatchAllCollisionPairs(impl_->QueryBroadphase.getOverlappingPairCache(),
                                         impl_->Query.getDispatchInfo(), &dispatcher);
    // Only after the dispatch, which needs them active. Asleep, their contact points are kept and
    // count again in the next pass.
    for (btCollisionObject* proxy : impl_->Awake)
        proxy->forceActivationState(ISLAND_SLEEPING);
    impl_->Awake.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        bool touching = false;
        for (int p = 0; p < m->getNumContacts() && !touching; ++p) {
            // Bullet also keeps points that are near but not touching, with a positive distance;
            // those do not count.
            touching = m->getContactPoint(p).getDistance() <= 0;
        }
        if (!touching)
            continue;
        auto* a = static_cast<SimCollider*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<SimCollider*>(m->getBody1()->getUserPointer());
        // A fixed order within the pair makes (a, b) and (b, a) the same entry for the sort and
        // unique below.
        if (b->Settings.Id < a->Settings.Id)
            std::swap(a, b);
        out.emplace_back(a, b);
    }
    // Sorting by Id makes the result independent of Bullet's internal order and brings equal pairs
    // together, as unique needs.
    std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) {
        if (x.first->Settings.Id != y.first->Settings.Id) {
            return x.first->Settings.Id < y.first->Settings.Id;
        }
        return x.second->Settings.Id < y.second->Settings.Id;
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// ----- queries -----

namespace {
// Keeps the nearest collider hit by a sphere sweep, leaving out those the filter rejects.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    Vector3 Origin;
    float Radius = 0;
    QueryFilter Filter;
    const SimCollider* Hit = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const SimCollider* c = ColliderOfProxy(proxy);
        if (!Passes(*c, Filter))
            return false;
        // A collider the sphere already intersects at the start is not reported.
        return DistanceToShape(c->Settings.Shape, c->World, Origin) > Radius;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
        // Lowering the fraction makes Bullet ignore whatever lies farther along, so the last
        // accepted hit is the nearest.
        m_closestHitFraction = result.m_hitFraction;
        Hit = static_cast<const SimCollider*>(result.m_hitCollisionObject->getUserPointer());
        return result.m_hitFraction;
    }
};

// The ray version of the callback above, with the same narrowing of the fraction.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    Vector3 Origin;
    QueryFilter Filter;
    const SimCollider* Hit = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const SimCollider* c = ColliderOfProxy(proxy);
        if (!Passes(*c, Filter))
            return false;
        return DistanceToShape(c->Settings.Shape, c->World, Origin) > 0;  // not from inside
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool) override {
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        Hit = static_cast<const SimCollider*>(result.m_collisionObject->getUserPointer());
        return result.m_hitFraction;
    }
};

struct AabbCollector final : btBroadphaseAabbCallback {
    std::vector<const SimCollider*> Found;
    bool process(const btBroadphaseProxy* proxy) override {
        Found.push_back(ColliderOfProxy(proxy));
        // Returning true keeps the search going, so all overlapping boxes are collected.
        return true;
    }
};
}  // namespace

// Bullet finds which collider is hit and roughly where; RefineContact then gives the exact
// distance and FillHit the point and normal. hit is written only when the result is true.
bool BulletWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                             const QueryFilter& filter, CastHit& hit) const {
    const float length = glm::length(direction);
    // The negated comparisons also reject NaN in the direction or the distance.
    if (!(length > 1e-5f) || !(maxDistance > 0) || std::isnan(radius))
        return false;
    if (radius <= 0)
        return Raycast(origin, direction, maxDistance, filter, hit);
    const Vector3 d = direction / length;
    // The sweep ends at the farthest collider, which keeps an infinite maxDistance usable.
    const float reach = std::min(maxDistance, impl_->Reach(origin, radius));
    if (!(reach > 0))
        return false;

    btSphereShape sphere(radius);
    SweepCallback callback;
    callback.Origin = origin;
    callback.Radius = radius;
    callback.Filter = filter;
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + d * reach));
    impl_->Query.convexSweepTest(&sphere, from, to, callback);
    if (!callback.Hit)
        return false;
    // The fraction refers to the swept length, so it is scaled by reach and not by maxDistance.
    const float estimate = callback.m_closestHitFraction * reach;
    const float distance = Impl::RefineContact(*callback.Hit, origin, d, radius, estimate, reach);
    if (distance > maxDistance)
        return false;
    Impl::FillHit(*callback.Hit, origin, d, radius, distance, hit);
    return true;
}

// Same path as SphereCast with a radius of zero; colliders that contain the origin are skipped by
// the callback.
bool BulletWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                          const QueryFilter& filter, CastHit& hit) const {
    const float length = glm::length(direction);
    if (!(length > 1e-5f) || !(maxDistance > 0))
        return false;
    const Vector3 d = direction / length;
    const float reach = std::min(maxDistance, impl_->Reach(origin, 0));
    if (!(reach > 0))
        return false;

    RayCallback callback;
    callback.Origin = origin;
    callback.Filter = filter;
    impl_->Query.rayTest(ToBt(origin), ToBt(origin + d * reach), callback);
    if (!callback.Hit)
        return false;
    const float estimate = callback.m_closestHitFraction * reach;
    const float distance = Impl::RefineContact(*callback.Hit, origin, d, 0, estimate, reach);
    if (distance > maxDistance)
        return false;
    Impl::FillHit(*callback.Hit, origin, d, 0, distance, hit);
    return true;
}

void BulletWorld::OverlapSphere(Vector3 center, float radius, const QueryFilter& filter,
                                std::vector<SimCollider*>& out) const {
    out.clear();
    // Rejects a negative or NaN radius. A radius of 0 is allowed and finds the colliders at the
    // point itself.
    if (!(radius >= 0))
        return;
    AabbCollector collector;
    const btVector3 extent(radius, radius, radius);
    // The box search only gives candidates; near its corners a box can overlap while the sphere
    // does not, so the exact distance decides below. Just touching counts.
    impl_->QueryBroadphase.aabbTest(ToBt(center) - extent, ToBt(center) + extent, collector);
    for (const SimCollider* c : collector.Found) {
        if (!Passes(*c, filter))
            continue;
        if (DistanceToShape(c->Settings.Shape, c->World, center) <= radius) {
            out.push_back(const_cast<SimCollider*>(c));
        }
    }
    // Ordering by Id gives callers the same result however Bullet's tree happens to be arranged.
    std::sort(out.begin(), out.end(), [](const SimCollider* a, const SimCollider* b) {
        return a->Settings.Id < b->Settings.Id;
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}
