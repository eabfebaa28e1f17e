#pragma once
// Rigid bodies, colliders, joints, trigger contacts and world queries.
//
// Colliders describe shapes on scene objects; a Rigidbody on an object owns every collider on that
// object and its descendants (unless a nearer descendant has its own body). Colliders without any
// body are static. Disabled colliders, and colliders or bodies on inactive objects, do not exist
// for physics. The world is simulated once per fixed step with the fixed step length
// (Time::FixedDeltaTime). Transforms moved by game code are read before every step and every
// query; simulated bodies write their pose back to their transforms after every step.
//
// Trigger contacts: after each step, a pair of colliders of which at least one is a trigger and at
// least one belongs to a body (kinematic counts), not both of the same body, that overlaps now and
// did not at the previous step calls OnTriggerEntered on every component of both objects (and of
// the objects of their bodies, when a collider sits below its body's object), each receiving the
// other collider. Pairs are reported in a stable order (by collider creation); a collider disabled
// by an earlier callback of the same step reports nothing more.
//
// Layers: every object is on one of 32 layers; a mask has bit i set for layer i.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"

struct PhysicsAccess;

// How AddForce's vector is turned into a change of velocity during the next step.
enum class ForceMode {
    Force,          // Δv = force / mass * fixed_dt
    Acceleration,   // Δv = acceleration * fixed_dt
    Impulse,        // Δv = impulse / mass
    VelocityChange  // Δv = the vector itself
};
inline EnumNameList EnumNames(ForceMode) {
    return {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}};
}

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  // as Physics::QueriesHitTriggers says (true by default)
    Ignore,
    Collide
};

// A body simulated by the physics world (dynamic), or moved only by game code (kinematic).
class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    void SetMass(float mass);  // clamped to at least 1e-7
    float Drag() const { return drag_; }
    void SetDrag(float drag);  // linear: v *= max(0, 1 - drag * fixed_dt) per step
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return isKinematic_; }
    // Kinematic bodies follow their transforms and ignore gravity, forces and contacts. Switching
    // to simulated starts the body from its current pose at rest.
    void SetIsKinematic(bool kinematic);

    Vector3 Velocity() const;            // world units per second
    void SetVelocity(Vector3 velocity);  // takes effect at once; ignored while kinematic
    Vector3 AngularVelocity() const;     // radians per second about world axes
    void SetAngularVelocity(Vector3 velocity);
    // Accumulates a push that takes effect during the next step (Velocity still reads the old
    // value until then). Ignored while kinematic or while the body is not in the world.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Kinematic bodies: reach this pose at the end of the next step (pushing dynamic bodies on
    // the way). Dynamic bodies: teleport there before the next step.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    Vector3 Position() const;  // the body's pose as the simulation holds it
    Quaternion Rotation() const;
    bool IsSleeping() const;  // a dynamic body at rest that the simulation skips until disturbed
    void WakeUp();

    // Scene fields: Mass, Drag, AngularDrag, UseGravity, IsKinematic.
    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsAccess;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    Vector3 velocity_{0, 0, 0};  // kept while the body is not in the world
    Vector3 angularVelocity_{0, 0, 0};
    void* link_ = nullptr;  // the engine's record while in the world
};

// A shape on a scene object, in the object's space: centre offset and size scaled by the object's
// lossy scale. Its layer is its object's layer. Enabled/disabled through Component::SetEnabled.
class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) {
        isTrigger_ = trigger;
        Changed();
    }
    Vector3 Center() const { return center_; }  // in the object's space
    void SetCenter(Vector3 center) {
        center_ = center;
        Changed();
    }
    // The body that owns this collider, or nullptr when it is static or not in the world.
    Rigidbody* AttachedRigidbody() const;
    // The point of the collider's volume nearest to `position` (the position itself when inside).
    Vector3 ClosestPoint(Vector3 position) const;
    // Order of creation among colliders; contacts of one step are reported in this order.
    std::uint64_t CreationId() const { return creationId_; }

    // Scene fields: IsTrigger, Center.
    void Fields(FieldVisitor& f) override;

protected:
    Collider();
    void OnEnable() override;
    void OnDisable() override;
    void Changed();  // tells the physics world that a field changed

private:
    friend struct PhysicsAccess;
    bool isTrigger_ = false;
    Vector3 center_{0, 0, 0};
    std::uint64_t creationId_;
    void* link_ = nullptr;  // the engine's record while in the world
};

// An oriented box; half extents are Size / 2 times the absolute lossy scale per axis.
class BoxCollider final : public Collider {
public:
    Vector3 Size() const { return size_; }
    void SetSize(Vector3 size) {
        size_ = size;
        Changed();
    }
    void Fields(FieldVisitor& f) override;  // adds Size

private:
    Vector3 size_{1, 1, 1};
};

// A sphere; its radius is Radius times the largest absolute lossy scale component.
class SphereCollider final : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        Changed();
    }
    void Fields(FieldVisitor& f) override;  // adds Radius

private:
    float radius_ = 0.5f;
};

// A capsule along one local axis: Height is the total length, caps included. The radius is scaled
// by the larger of the two other axes' scales, the height by the axis' own scale.
class CapsuleCollider final : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };
    friend EnumNameList EnumNames(Axis) { return {{"X", 0}, {"Y", 1}, {"Z", 2}}; }

    float Radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        Changed();
    }
    float Height() const { return height_; }
    void SetHeight(float height) {
        height_ = height;
        Changed();
    }
    Axis Direction() const { return direction_; }
    void SetDirection(Axis axis) {
        direction_ = axis;
        Changed();
    }
    void Fields(FieldVisitor& f) override;  // adds Radius, Height, Direction

private:
    float radius_ = 0.5f;
    float height_ = 2;
    Axis direction_ = Axis::Y;
};

// Connects the Rigidbody on this object to ConnectedBody (or to a fixed point of the world when
// empty). The joint is built from the bodies' poses at the moment both are in the world; its
// settings are read then. To change them later, disable and enable the joint.
class Joint : public Component {
public:
    Ref<Rigidbody> ConnectedBody;
    Vector3 Anchor{0, 0, 0};       // the pivot, in this object's space
    Vector3 Axis{1, 0, 0};         // the main axis, in this object's space
    bool EnableCollision = false;  // whether the two bodies still collide with each other

    // Scene fields: ConnectedBody, Anchor, Axis, EnableCollision.
    void Fields(FieldVisitor& f) override;
    // Whether the joint currently holds its bodies together in the world.
    bool IsConnected() const;

protected:
    Joint() = default;
    ~Joint() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsAccess;
    void* link_ = nullptr;
};

// A hinge about Axis; with limits, the angle stays within [MinLimit, MaxLimit] degrees of the pose
// at which the joint was built.
class HingeJoint final : public Joint {
public:
    bool UseLimits = false;
    float MinLimit = 0;  // degrees
    float MaxLimit = 0;
    void Fields(FieldVisitor& f) override;  // adds UseLimits, MinLimit, MaxLimit
};

// A ball joint for ragdolls: twist about Axis within [LowTwistLimit, HighTwistLimit], swing about
// SwingAxis within ±Swing1Limit and about the third axis within ±Swing2Limit (degrees).
class CharacterJoint final : public Joint {
public:
    Vector3 SwingAxis{0, 1, 0};  // in this object's space
    float LowTwistLimit = -20;
    float HighTwistLimit = 70;
    float Swing1Limit = 40;
    float Swing2Limit = 40;
    // adds SwingAxis, LowTwistLimit, HighTwistLimit, Swing1Limit, Swing2Limit
    void Fields(FieldVisitor& f) override;
};

// What a ray or sphere cast found. The references are good for the current callback.
struct RaycastHit {
    Vector3 Point{0, 0, 0};     // on the collider's surface
    Vector3 Normal{0, 0, 0};    // the surface normal there, pointing back toward the caster
    float Distance = 0;         // how far the ray origin (sphere centre) travelled
    Ref<Collider> HitCollider;  // the collider hit (empty once it is destroyed)

    Collider* GetCollider() const { return HitCollider.Get(); }
    Rigidbody* GetRigidbody() const;    // the collider's body, or nullptr
    Transform* GetTransform() const;    // the collider's transform, or nullptr
    GameObject* GetGameObject() const;  // the collider's object, or nullptr
};

namespace Physics {
inline constexpr int AllLayers = ~0;
inline constexpr int DefaultRaycastLayers = ~0;  // queries look at every layer unless told

Vector3 Gravity();  // (0, -9.81, 0) by default
void SetGravity(Vector3 gravity);
bool QueriesHitTriggers();  // true by default
void SetQueriesHitTriggers(bool hit);
// The layer collision matrix (every pair interacts by default); affects contacts and triggers.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);

// Casts a ray; colliders containing the origin are skipped. Returns whether something was hit.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
             float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
             int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Sweeps a sphere of `radius` from `origin` along `direction` and reports the first collider it
// touches within maxDistance. Colliders that already intersect the sphere at the origin are
// skipped. A zero direction hits nothing.
bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every collider whose volume touches or lies inside the sphere, measured exactly; each once.
std::vector<Collider*> OverlapSphere(
    Vector3 center, float radius, int layerMask = AllLayers,
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
}  // namespace Physics

// The project's layer names.
namespace LayerMask {
int NameToLayer(std::string_view name);   // -1 for an unknown name
std::string_view LayerToName(int layer);  // empty for an unnamed layer
// The mask of the named layers; unknown names are logged and left out.
int GetMaskOf(std::initializer_list<std::string_view> names);
template <class... Names>
int GetMask(const Names&... names) {
    return GetMaskOf({std::string_view(names)...});
}
}  // namespace LayerMask
