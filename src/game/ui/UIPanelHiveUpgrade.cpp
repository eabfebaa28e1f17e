/*
 * Runs the hive overlay and its popup, holding a subscription to the game manager's upgrade event
 * from OnOpen until OnClose. Each upgrade in that span reaches ShowText, which checks the saved
 * hive level and starts the popup routine afresh. A subscription id of 0 means that the panel is
 * not listening.
 */
#include "game/ui/UIPanelHiveUpgrade.h"

#include "game/flow/GameManager.h"
#include "game/level/EffectMgr.h"
#include "game/progression/HiveUpgradeMgr.h"
#include "game/save/SaveMgr.h"
#include "platform/graphics.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace VeskStudios {

void UIPanelHiveUpgrade::Fields(FieldVisitor& f) {
    f("CloseButton", CloseButton);
    f("PopupText", PopupText);
}

void UIPanelHiveUpgrade::Init(UIController& uiController) {
    UIPanel<UIPanelHiveUpgrade>::Init(uiController);
    if (CloseButton) {
        CloseButton->OnClick().AddListener(*this, [this] { OnClose(); });
    } else {
        Log::Error("UIPanelHiveUpgrade: CloseButton is not set");
    }
    if (PopupText)
        PopupText->GetGameObject().SetActive(false);
}

void UIPanelHiveUpgrade::OnOpen() {
    UIPanel<UIPanelHiveUpgrade>::OnOpen();
    if (PopupText)
        PopupText->GetGameObject().SetActive(false);  // a popup cut short by the last close
    if (_upgradeSubscription != 0)
        return;  // opened again while open: already listening
    if (GameManager* manager = GameManager::Instance()) {
        _upgradeSubscription = manager->OnUpgrade.Subscribe(*this, [this] { ShowText(); });
    }
}

void UIPanelHiveUpgrade::ShowText() {
    // Level 5 still shows the popup, level 6 does not. The null test also covers AnimatePopup,
    // which uses the text unchecked at its start.
    if (!PopupText || SaveMgr::Record().BaseUpgrade > LastPopupUpgrade)
        return;
    PopupText->GetGameObject().SetActive(true);
    if (Animator* animator = PopupText->GetComponent<Animator>())
        animator->Play("Show");
    // On a second upgrade within the hold time, the earlier routine would otherwise hide the new
    // popup too soon.
    if (_popup.IsRunning())
        StopRoutine(_popup);
    _popup = StartRoutine(AnimatePopup());
}

Routine UIPanelHiveUpgrade::AnimatePopup() {
    Transform& popup = PopupText->GetTransform();
    popup.SetLocalScale(Vector3(0.5f, 0.5f, 1));
    const Ref<Transform> settle(popup);
    DOScale(popup, Vector3(1.15f, 1.15f, 1), 0.15f).OnComplete([settle] {
        if (settle)
            DOScale(*settle, Vector3(1, 1, 1), 0.1f);
    });
    // Counts from the start of the pop-in, so its 0.25 s are part of the hold.
    co_await WaitForSeconds(PopupSeconds);
    if (PopupText)
        PopupText->GetGameObject().SetActive(false);
}

void UIPanelHiveUpgrade::OnClose() {
    if (HiveUpgradeMgr* view = HiveUpgradeMgr::Instance())
        view->CloseHive();
    if (GameManager* manager = GameManager::Instance())
        manager->OnUpgrade.Unsubscribe(_upgradeSubscription);
    // Without this reset the next OnOpen would take the panel for already listening and not
    // subscribe.
    _upgradeSubscription = 0;
    if (EffectMgr* effects = EffectMgr::Instance())
        effects->ToggleMenuDepth(true);
    Close();
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIPanelHiveUpgrade);
