// The Physics namespace: settings and world queries of the current engine's physics.

#include <cmath>

#include "engine/physics/physics_scene.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace {
// Resolves UseGlobal to the scene's present setting; of the other values, only Collide includes
// triggers. The mask keeps its bits in the cast, so -1 becomes 0xffffffff and selects all 32
// layers.
QueryFilter FilterFor(const PhysicsScene& scene, int layerMask, QueryTriggerInteraction triggers) {
    QueryFilter filter;
    filter.LayerMask = static_cast<std::uint32_t>(layerMask);
    filter.HitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                             ? scene.QueriesHitTriggers()
                             : triggers == QueryTriggerInteraction::Collide;
    return filter;
}

// The simulation hit names a SimCollider; game code gets the component, found through the
// collider's record.
void Fill(const CastHit& found, RaycastHit& hit) {
    hit.Point = found.Point;
    hit.Normal = found.Normal;
    hit.Distance = found.Distance;
    hit.HitCollider = PhysicsScene::ComponentOf(found.Collider);
}

// Layers index 32 bits and the collision matrix, so 0 and 31 pass while -1 and 32 are logged and
// refused; `what` names the calling function in the message.
bool ValidLayer(int layer, const char* what) {
    if (layer >= 0 && layer <= 31)
        return true;
    Log::Error(std::string("Physics::") + what + ": layer " + std::to_string(layer) +
               " is outside 0..31");
    return false;
}
}  // namespace

// A HitCollider that no longer resolves gives nullptr, as does a static collider. The owner is
// looked up now, so it may differ from the one at the time of the hit.
Rigidbody* RaycastHit::GetRigidbody() const {
    const Collider* c = HitCollider.Get();
    return c ? c->AttachedRigidbody() : nullptr;
}

Transform* RaycastHit::GetTransform() const {
    Collider* c = HitCollider.Get();
    return c ? &c->GetTransform() : nullptr;
}

GameObject* RaycastHit::GetGameObject() const {
    Collider* c = HitCollider.Get();
    return c ? &c->GetGameObject() : nullptr;
}

// Asking does not create a scene; until one exists the default of 9.81 downwards along y is
// reported.
Vector3 Physics::Gravity() {
    PhysicsScene* scene = PhysicsScene::Current();
    return scene ? scene->World().Gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(Vector3 gravity) {
    // Creates the scene if needed so that the value has a place to stay; without a running engine
    // the call has no effect.
    if (PhysicsScene* scene = PhysicsScene::Ensure())
        scene->World().SetGravity(gravity);
}

bool Physics::QueriesHitTriggers() {
    PhysicsScene* scene = PhysicsScene::Current();
    return scene ? scene->QueriesHitTriggers() : true;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsScene* scene = PhysicsScene::Ensure())
        scene->SetQueriesHitTriggers(hit);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1, "IgnoreLayerCollision") ||
        !ValidLayer(layer2, "IgnoreLayerCollision")) {
        return;
    }
    if (PhysicsScene* scene = PhysicsScene::Ensure()) {
        scene->World().SetLayersCollide(layer1, layer2, !ignore);
    }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!ValidLayer(layer1, "GetIgnoreLayerCollision") ||
        !ValidLayer(layer2, "GetIgnoreLayerCollision")) {
        // An invalid layer reads as not ignored, the same answer as when no scene exists yet.
        return false;
    }
    PhysicsScene* scene = PhysicsScene::Current();
    return scene && !scene->World().LayersCollide(layer1, layer2);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsScene* scene = PhysicsScene::Current();
    if (!scene)
        return false;
    // Brings transform and component changes made since the last step into the query world, so the
    // ray meets colliders where they are now.
    scene->Sync();
    CastHit found;
    if (!scene->World().Raycast(origin, direction, maxDistance,
                                FilterFor(*scene, layerMask, triggers), found)) {
        // On a miss `hit` is left as the caller passed it.
        return false;
    }
    Fill(found, hit);
    return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsScene* scene = PhysicsScene::Current();
    if (!scene)
        return false;
    scene->Sync();
    CastHit found;
    if (!scene->World().SphereCast(origin, radius, direction, maxDistance,
                                   FilterFor(*scene, layerMask, triggers), found)) {
        return false;
    }
    Fill(found, hit);
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> result;
    PhysicsScene* scene = PhysicsScene::Current();
    if (!scene)
        return result;
    scene->Sync();
    std::vector<SimCollider*> found;
    scene->World().OverlapSphere(center, radius, FilterFor(*scene, layerMask, triggers), found);
    result.reserve(found.size());
    // The world returns colliders in Id order, and the result keeps that order: oldest collider
    // first.
    for (const SimCollider* c : found)
        result.push_back(PhysicsScene::ComponentOf(c));
    return result;
}
