/*
 * Runs the VIP offer from opening to accept or decline. Init may open it at once; OnOpen puts the
 * panel in its hidden starting state and starts AnimatePanel, which closes the menu and the top
 * bar, fades the panel in and calls Setup. Accepting goes through Accept and the ad callback to
 * RV_SetupVIPTarget, declining through OnCloseDeclined to the OnClose routine, and both paths
 * reopen the menu and the top bar. They share the _leaving flag: whichever sets it first wins, and
 * OnOpen clears it for the next offer.
 */
#include "game/ui/UIPanelVIP.h"

#include <string>

#include "game/flow/GameManager.h"
#include "game/level/TargetCamera.h"
#include "game/ui/RewardedButton.h"
#include "game/ui/UIPanelMenu.h"
#include "game/ui/UIPanelTop.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace VeskStudios {

void UIPanelVIP::Fields(FieldVisitor& f) {
    f("Container", Container);
    f("AcceptButton", AcceptButton);
    f("CloseButton", CloseButton);
    f("RewardText", RewardText);
    f("Type", Type);
}

void UIPanelVIP::Init(UIController& uiController) {
    UIPanel<UIPanelVIP>::Init(uiController);
    CanvasGroup = GetComponent<::CanvasGroup>();
    if (!CanvasGroup)
        Log::Error("UIPanelVIP: the panel has no canvas group to fade");
    if (CloseButton)
        CloseButton->OnClick().AddListener(*this, [this] { OnCloseDeclined(); });
    else
        Log::Error("UIPanelVIP: CloseButton is not set");
    // A lookup, not a need: a scene without a game manager gets none created.
    GameManager* manager = FindObjectOfType<GameManager>();
    if (manager && manager->ShowVIPLevel())
        Open();
}

// A bonus of 5 gives 7.5 and pays 8, while 15 gives 22.5 and pays 22, because halves go to the
// even neighbour.
int UIPanelVIP::VIPReward(int bonusReward) {
    const float reward = static_cast<float>(bonusReward) * 1.5f;
    return Mathf::RoundToInt(reward);
}

void UIPanelVIP::OnOpen() {
    _leaving = false;
    SetButtonShown(CloseButton, false);
    if (CanvasGroup)
        CanvasGroup->SetAlpha(0);
    const GameManager* manager = GameManager::Instance();
    const int reward = VIPReward(manager ? manager->GetBonusReward() : 0);
    if (RewardText)
        RewardText->SetText("+" + std::to_string(reward) + " <sprite=0>");
    // Matches the accept button to ad readiness now instead of leaving its old state until the
    // next update.
    OnUpdate();
    StartRoutine(AnimatePanel());
}

Routine UIPanelVIP::AnimatePanel() {
    co_await EndOfFrame();
    if (AdManager* ads = AdManager::Instance())
        ads->HideCrossPromo();
    co_await WaitForSeconds(0.25f);
    UIPanelMenu::Close();
    UIPanelTop::Close();
    // The menu may have brought the cross promotion back in the meantime.
    if (AdManager* ads = AdManager::Instance())
        ads->HideCrossPromo();
    if (CanvasGroup)
        DOFade(*CanvasGroup, 1, 0.05f);
    if (Container) {
        // The scale must be zero before the tween starts, since the tween grows from the current
        // scale to 1.
        Container->SetLocalScale(Vector3(0, 0, 0));
        DOScale(*Container, 1.0f, 0.15f);
    }
    Setup();
    UIPanel<UIPanelVIP>::OnOpen();
    co_await WaitForSeconds(CloseDelay);
    // A reward can arrive during the delay; the decline button then stays hidden.
    if (!_leaving)
        SetButtonShown(CloseButton, true);
}

void UIPanelVIP::ShowPortrait(int type) {
    const TargetCamera* stage = TargetCamera::Instance();
    Transform* portraits = stage ? stage->TargetParent.Get() : nullptr;
    if (!portraits) {
        Log::Error("UIPanelVIP: the preview stage has no portraits");
        return;
    }
    portraits->GetGameObject().SetActive(true);
    // With five children, indices 0 to 3 are portraits and type 4 is refused. The portraits are
    // switched off before the range check, so a bad type leaves none of them showing.
    for (int i = 0; i < portraits->ChildCount() - 1; ++i)
        portraits->GetChild(i)->GetGameObject().SetActive(false);
    if (type >= 0 && type < portraits->ChildCount() - 1)
        portraits->GetChild(type)->GetGameObject().SetActive(true);
    else
        Log::Error("UIPanelVIP: the preview stage has no portrait " + std::to_string(type));
}

void UIPanelVIP::Setup() {
    const GameManager* manager = GameManager::Instance();
    const Target* vip =
        manager && manager->VIPTarget ? manager->VIPTarget->GetComponent<Target>() : nullptr;
    // Without a Target, Type keeps its earlier value and that character's portrait is shown.
    if (vip)
        Type = vip->Type;
    else
        Log::Error("UIPanelVIP: the VIP object has no Target");
    ShowPortrait(static_cast<int>(Type));
    if (AcceptButton) {
        // One handler however often the offer is set up: a second would ask for a second ad.
        AcceptButton->OnClick().RemoveAllListeners();
        AcceptButton->OnClick().AddListener(*this, [this] { Accept(); });
    } else {
        Log::Error("UIPanelVIP: AcceptButton is not set");
    }
}

void UIPanelVIP::OnUpdate() {
    ShowWhileRewardedReady(AcceptButton, !_leaving);
}

// Requesting the ad does not set _leaving, so an ad that brings no reward leaves the offer open
// for another try.
void UIPanelVIP::Accept() {
    if (_leaving)
        return;
    AdManager* ads = AdManager::Instance();
    if (!ads) {
        Log::Error("UIPanelVIP.Accept: there is no ads controller");
        return;
    }
    // The offer may be gone by the time the reward arrives; the VIP joins only while it is up.
    const Ref<UIPanelVIP> self(this);
    ads->ShowRewardedAd("vip", [self] {
        if (self && self->GetGameObject().ActiveInHierarchy())
            self->RV_SetupVIPTarget();
    });
}

void UIPanelVIP::RV_SetupVIPTarget() {
    if (_leaving)
        return;
    // Set before the VIP joins, so a repeated reward callback or a late decline is turned away.
    _leaving = true;
    if (GameManager* manager = GameManager::Instance())
        manager->SetupVIPTarget();
    OnCloseAccept();
}

void UIPanelVIP::OnCloseAccept() {
    UIPanelMenu::Open();
    UIPanelTop::Open();
    Close();
}

void UIPanelVIP::OnCloseDeclined() {
    if (_leaving)
        return;
    _leaving = true;
    StartRoutine(OnClose());
}

Routine UIPanelVIP::OnClose() {
    if (CanvasGroup)
        DOFade(*CanvasGroup, 0, 0.05f);
    // Outlasts the 0.05 s fade, so the menu returns once the panel has faded out.
    co_await WaitForSeconds(0.1f);
    UIPanelMenu::Open();
    UIPanelTop::Open();
    GameManager* manager = GameManager::Instance();
    if (manager)
        manager->DeclineVIPTarget();
    // Setup left the VIP's portrait on the stage; this swaps in the one of the current target,
    // read after the decline has been handled.
    if (manager && manager->CurrentTarget)
        ShowPortrait(static_cast<int>(manager->CurrentTarget->Type));
    if (AdManager* ads = AdManager::Instance())
        ads->ShowCrossPromo();
    Close();
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIPanelVIP);
