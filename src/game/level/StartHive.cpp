/*
 * Shows the chosen hive model, pulses it on upgrades and clears the hive away at launch. Upgrades
 * arrive through the game manager's OnUpgrade event, subscribed in OnStart, while Launch is a
 * direct call. Both end in a routine on this component, which spreads the visible change over
 * time.
 */
#include "game/level/StartHive.h"

#include "game/flow/GameManager.h"
#include "game/level/CameraShake.h"
#include "game/level/PlayerController.h"
#include "game/save/SaveMgr.h"
#include "platform/camera.h"
#include "platform/graphics.h"
#include "platform/transform_tweens.h"

void StartHive::Fields(FieldVisitor& f) {
    f("MeshParent", MeshParent);
    f("Branch", Branch);
    f("LaunchEffect", LaunchEffect);
    f("UpgradeEffect", UpgradeEffect);
}

void StartHive::OnStart() {
    Set();
    if (GameManager* manager = GameManager::Instance()) {
        manager->OnUpgrade.Subscribe(*this, [this] { OnUpgrade(); });
    }
}

void StartHive::Set() {
    if (!MeshParent)
        return;
    // All models go off first, so an index outside the children leaves no hive showing.
    for (int i = 0; i < MeshParent->ChildCount(); ++i) {
        MeshParent->GetChild(i)->GetGameObject().SetActive(false);
    }
    // Without loaded save data the first hive is used.
    const int hive = SaveMgr::Data ? SaveMgr::Data->CurrentHive : 0;
    if (hive >= 0 && hive < MeshParent->ChildCount()) {
        MeshParent->GetChild(hive)->GetGameObject().SetActive(true);
    }
}

void StartHive::Launch() {
    GameManager* manager = GameManager::Instance();
    if (manager && manager->MainCamera) {
        if (CameraShake* shake = manager->MainCamera->GetComponent<CameraShake>()) {
            shake->Shake(0.25f);
        }
    }
    if (manager && manager->PlayerController)
        manager->PlayerController->ToggleMesh(true);
    if (LaunchEffect) {
        LaunchEffect->GetGameObject().SetActive(true);
        LaunchEffect->Play();
    }
    StartRoutine(Hide());
}

Routine StartHive::Hide() {
    if (MeshParent)
        MeshParent->GetGameObject().SetActive(false);
    if (Branch)
        Branch->SetActive(false);
    // The object holding this routine stays active through the wait and is switched off last.
    co_await WaitForSeconds(0.5f);
    GetGameObject().SetActive(false);
}

void StartHive::OnUpgrade() {
    if (UpgradeEffect)
        UpgradeEffect->Play();
    StartRoutine(Scale());
}

Routine StartHive::Scale() {
    if (MeshParent)
        DOScale(*MeshParent, 1.5f, 0.1f);
    // The wait equals the first tween's length, so shrinking starts when the growth to 1.5 is
    // done.
    co_await WaitForSeconds(0.1f);
    if (MeshParent)
        DOScale(*MeshParent, 1.0f, 0.1f);
}

REGISTER_COMPONENT(StartHive);
