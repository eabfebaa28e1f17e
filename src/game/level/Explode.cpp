/*
 * Activate counts the blast for the missions and removes the object from play, then stings and
 * eliminates the living people in reach, and only then tells the listeners.
 */
#include "game/level/Explode.h"

#include "game/flow/GameManager.h"
#include "game/level/ObjectPooler.h"
#include "game/level/Target.h"
#include "game/progression/MissionController.h"
#include "platform/graphics.h"
#include "platform/log.h"
#include "platform/physics.h"

void Explode::Fields(FieldVisitor& f) {
    f("Mesh", Mesh);
    f("Effect", Effect);
}

void Explode::Activate() {
    // One step for each blast, however many people it reaches.
    MissionController::AddProgress(MissionType::EXPLODEBARRELS, 1);
    if (Collider* collider = GetComponent<Collider>())
        collider->SetEnabled(false);
    if (Mesh)
        Mesh->SetActive(false);
    if (Effect)
        Effect->GetGameObject().SetActive(true);

    const Vector3 centre = GetTransform().Position();
    for (Collider* hit : Physics::OverlapSphere(centre, BlastRadius, Physics::AllLayers)) {
        // The tag and the Target must both sit on the collider's own object; parents are not
        // searched.
        if (!hit->CompareTag("Target"))
            continue;
        Target* person = hit->GetComponent<Target>();
        if (!person || person->IsDead)
            continue;
        person->GetStung(BlastForce);
        const Vector3 at = person->GetTransform().Position();
        if (ObjectPooler* pooler = ObjectPooler::Instance()) {
            // Height is doubled from world zero: a person at y = 1.5 gets the blood at y = 3.
            pooler->SpawnFromPool("Blood", Vector3(at.x, 2 * at.y, at.z), Quat::Identity);
        }
        if (GameManager* manager = GameManager::Instance())
            manager->EliminateTarget(person);
    }

    OnExplode.Invoke();
}

REGISTER_COMPONENT(Explode);
