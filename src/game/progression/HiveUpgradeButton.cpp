/*
 * Hides the button at start or on a later OnHiveUpgraded event, once UpgradesAvailable turns
 * false; with no manager it is left alone.
 */
#include "game/progression/HiveUpgradeButton.h"

#include "game/progression/HiveUpgradeMgr.h"

void HiveUpgradeButton::OnStart() {
    if (HiveUpgradeMgr* upgrades = HiveUpgradeMgr::Instance())
        upgrades->OnHiveUpgraded.Subscribe(*this, [this] { CheckIfMax(); });
    CheckIfMax();
}

void HiveUpgradeButton::CheckIfMax() {
    const HiveUpgradeMgr* upgrades = HiveUpgradeMgr::Instance();
    if (upgrades && !upgrades->UpgradesAvailable())
        GetGameObject().SetActive(false);
}

REGISTER_COMPONENT(HiveUpgradeButton);
