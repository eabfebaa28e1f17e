/*
 * Spins the key every frame and, on Collect, runs the whole pickup in one call, from hiding the
 * model to the light haptic. An absent reference or manager skips only its own step, so the
 * remaining ones still happen.
 */
#include "game/level/Collectible.h"

#include "game/flow/GameManager.h"
#include "game/level/EffectMgr.h"
#include "platform/analytics.h"
#include "platform/graphics.h"
#include "platform/haptics.h"
#include "platform/physics.h"
#include "platform/time.h"

void Collectible::Fields(FieldVisitor& f) {
    f("CollectEffect", CollectEffect);
    f("Mesh", Mesh);
}

void Collectible::OnUpdate() {
    GetTransform().Rotate(Vec3::Right, SpinSpeed * Time::DeltaTime());
}

void Collectible::Collect() {
    if (Mesh)
        Mesh->SetActive(false);
    // Collect keeps no taken flag of its own; the disabled collider is what prevents a second
    // contact.
    if (Collider* collider = GetComponent<Collider>())
        collider->SetEnabled(false);
    if (CollectEffect)
        CollectEffect->GetGameObject().SetActive(true);
    if (GameManager* manager = GameManager::Instance())
        manager->CollectKey();
    ProductAnalytics::CustomEvent("key_collected");
    if (EffectMgr* effects = EffectMgr::Instance())
        effects->HapticVibrate(HapticType::LightImpact);
}

REGISTER_COMPONENT(Collectible);
