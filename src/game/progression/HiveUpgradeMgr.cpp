/*
 * Runs the camera tween and model swap of the hive close-up and answers whether another piece can
 * be bought. OpenHive saves the arm's rest position, switches CameraFollow off and subscribes to
 * the game manager's OnUpgrade; CloseHive reverses these steps. While the view is open a purchase
 * arrives through that subscription at HiveUpgraded, which takes the new piece from the saved
 * level, so the level must be raised before OnUpgrade fires.
 */
#include "game/progression/HiveUpgradeMgr.h"

#include "game/flow/GameManager.h"
#include "game/level/CameraFollow.h"
#include "game/level/EffectMgr.h"
#include "game/progression/TutorialMgr.h"
#include "game/save/SaveMgr.h"
#include "game/services/AdManager.h"
#include "game/ui/UIPanelMenu.h"
#include "platform/analytics.h"
#include "platform/camera.h"
#include "platform/graphics.h"
#include "platform/log.h"
#include "platform/transform_tweens.h"

namespace {

int HiveLevel() {
    return SaveMgr::Data ? SaveMgr::Data->BaseUpgrade : 0;
}

void SetActive(const Ref<GameObject>& object, bool active) {
    if (object)
        object->SetActive(active);
}

// A null arm, or one without a CameraFollow, is ignored, so callers need not check.
void FollowBee(Transform* arm, bool follow) {
    if (CameraFollow* chase = arm ? arm->GetComponent<CameraFollow>() : nullptr)
        chase->SetEnabled(follow);
}

void GameDepth(bool toggle) {
    if (EffectMgr* effects = EffectMgr::Instance())
        effects->ToggleGameDepth(toggle);
}

}  // namespace

void HiveUpgradeMgr::Fields(FieldVisitor& f) {
    f("StartHive", StartHive);
    f("UpgradeHive", UpgradeHive);
    f("UpgradesParent", UpgradesParent);
    f("PoofCloud", PoofCloud);
    f("OrgPos", OrgPos);
    f("CloseUpPoint", CloseUpPoint);
}

Transform* HiveUpgradeMgr::CameraArm() {
    const GameManager* manager = GameManager::Instance();
    if (!manager || !manager->MainCamera)
        return nullptr;
    return manager->MainCamera->GetTransform().Parent();
}

void HiveUpgradeMgr::OpenHive() {
    if (_viewOpen)
        return;
    if (TutorialMgr* hints = TutorialMgr::Instance())
        hints->CloseHiveUpgrade();
    Transform* arm = CameraArm();
    // This test comes before any state changes, so a failed open leaves the view closed and can be
    // tried again.
    if (!arm) {
        Log::Error("HiveUpgradeMgr: the main camera hangs on no camera arm; no close-up");
        return;
    }
    // Opened again while the camera is still on its way back: the rest position is the one saved
    // when the view first opened, not a point of the way.
    const bool returning = InHiveUpgrade && _cameraMove.IsActive();
    // Killing the move back also drops its completion, which would otherwise clear InHiveUpgrade
    // while the view is open again. IsActive has to be read before this.
    _cameraMove.Kill();
    _viewOpen = true;
    InHiveUpgrade = true;
    if (!returning)
        OrgPos = arm->LocalPosition();
    FollowBee(arm, false);

    Vector3 closeUp = CloseUpLocalPosition;
    // DOLocalMove works in the space of the arm's parent, so the world point is converted; for an
    // arm without a parent the two spaces are the same.
    if (CloseUpPoint) {
        const Vector3 world = CloseUpPoint->Position();
        closeUp = arm->Parent() ? arm->Parent()->InverseTransformPoint(world) : world;
    }
    const Ref<HiveUpgradeMgr> self(this);
    _cameraMove = DOLocalMove(*arm, closeUp, MoveInSeconds).OnComplete([self] {
        if (!self)
            return;
        SetActive(self->StartHive, false);
        SetActive(self->UpgradeHive, true);
        GameDepth(true);
    });

    if (Transform* pieces = UpgradesParent.Get()) {
        const int bought = HiveLevel();
        for (int i = 0; i < bought && i < pieces->ChildCount(); ++i)
            pieces->GetChild(i)->GetGameObject().SetActive(true);
    }
    if (GameManager* manager = GameManager::Instance()) {
        // The _viewOpen test at the top keeps this to one subscription per opening; a second would
        // play the puff twice for one purchase.
        _upgradeSubscription = manager->OnUpgrade.Subscribe(*this, [this] { HiveUpgraded(); });
    }
    if (AdManager* ads = AdManager::Instance())
        ads->HideCrossPromo();
    ProductAnalytics::CustomEvent("hive_open");
}

void HiveUpgradeMgr::CloseHive() {
    if (!_viewOpen)
        return;
    _viewOpen = false;
    if (GameManager* manager = GameManager::Instance())
        manager->OnUpgrade.Unsubscribe(_upgradeSubscription);
    _upgradeSubscription = 0;
    VeskStudios::UIPanelMenu::Open();

    // A close before the move in has ended must not swap the models in afterwards.
    _cameraMove.Kill();
    Transform* arm = CameraArm();
    // InHiveUpgrade stays set until the arm arrives. Without an arm no completion would ever clear
    // it, so it is cleared at once.
    if (arm) {
        _cameraMove =
            DOLocalMove(*arm, OrgPos, MoveBackSeconds).OnComplete([] { InHiveUpgrade = false; });
    } else {
        InHiveUpgrade = false;
    }
    SetActive(StartHive, true);
    SetActive(UpgradeHive, false);
    GameDepth(false);
    FollowBee(arm, true);
    if (AdManager* ads = AdManager::Instance())
        ads->ShowCrossPromo();
}

void HiveUpgradeMgr::HiveUpgraded() {
    if (ParticleSystem* poof = PoofCloud.Get()) {
        poof->GetGameObject().SetActive(true);
        poof->Play();
    }
    // The saved level already counts the new piece: level 3 shows child 2. Level 0 gives -1, which
    // the range test skips.
    const int piece = HiveLevel() - 1;
    if (Transform* pieces = UpgradesParent.Get()) {
        if (piece >= 0 && piece < pieces->ChildCount())
            pieces->GetChild(piece)->GetGameObject().SetActive(true);
    }
    OnHiveUpgraded.Invoke();
}

bool HiveUpgradeMgr::UpgradesAvailable() const {
    const int pieces = UpgradesParent ? UpgradesParent->ChildCount() : 0;
    return HiveLevel() < pieces;
}

bool HiveUpgradeMgr::CanAfford() const {
    const int balance = SaveMgr::Data ? SaveMgr::Data->Currency : 0;
    // The price is that of the level to be bought, so at level 2 it is GetHiveCost(3). Without a
    // save the balance counts as 0.
    return balance >= GameManager::GetHiveCost(HiveLevel() + 1) && UpgradesAvailable();
}

REGISTER_COMPONENT(HiveUpgradeMgr);
