/*
 * Presents one drawn item and ends in either a claim or a refusal. OnOpen resets the buttons,
 * draws the item into CurrentUnlock and starts the delay for the close button; with no item it
 * closes instead. CurrentUnlock then carries the offer from the draw to RV_GiveUnlock, which the
 * advertisement's callback reaches through ClaimUnlock. Every way out ends in Close.
 */
#include "game/ui/UIPanelUnlock.h"

#include <string>

#include "game/level/TargetCamera.h"
#include "game/progression/UnlockMgr.h"
#include "game/ui/RewardedButton.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace VeskStudios {

void UIPanelUnlock::Fields(FieldVisitor& f) {
    f("UnlockText", UnlockText);
    f("DescText", DescText);
    f("ClaimButton", ClaimButton);
    f("CloseButton", CloseButton);
}

void UIPanelUnlock::Init(UIController& uiController) {
    UIPanel<UIPanelUnlock>::Init(uiController);
    if (CloseButton)
        CloseButton->OnClick().AddListener(*this, [this] { SkipUnlock(); });
    else
        Log::Error("UIPanelUnlock: CloseButton is not set");
    if (ClaimButton)
        ClaimButton->OnClick().AddListener(*this, [this] { ClaimUnlock(); });
    else
        Log::Error("UIPanelUnlock: ClaimButton is not set");
    SetButtonShown(CloseButton, false);
}

void UIPanelUnlock::OnOpen() {
    UIPanel<UIPanelUnlock>::OnOpen();
    // Hidden again on each opening, because AnimatePanel left it visible if the screen was open
    // long enough before.
    SetButtonShown(CloseButton, false);
    // Run once by hand, so the claim button is already right when the screen appears and does not
    // wait for the first update.
    OnUpdate();
    HandleUnlockData();
    if (!CurrentUnlock) {
        // Nothing to offer: the screen gives way at once so the win screen carries on.
        Close();
        return;
    }
    StartRoutine(AnimatePanel());
}

void UIPanelUnlock::HandleUnlockData() {
    UnlockMgr* unlocks = UnlockMgr::Instance();
    // Overwrites the previous offer even when the draw fails, so an item from an earlier opening
    // cannot be granted later. A missing UnlockMgr counts as a failed draw.
    CurrentUnlock = unlocks ? unlocks->GetReward() : std::nullopt;
    if (!CurrentUnlock) {
        Log::Error("UIPanelUnlock: there is no item to offer");
        return;
    }
    TargetCamera* stage = TargetCamera::Instance();
    if (stage && stage->TargetParent)
        stage->TargetParent->GetGameObject().SetActive(false);
    const bool hive = CurrentUnlock->Type == UnlockType::Hive;
    if (UnlockText)
        UnlockText->SetText(hive ? "HIVE UNLOCKED" : "SKIN UNLOCKED");
    if (stage) {
        // The item's kind decides which group is shown and which is hidden; either may be null
        // when there is a stage but the group is unset.
        Transform* shown = hive ? stage->HiveParent.Get() : stage->SkinParent.Get();
        Transform* other = hive ? stage->SkinParent.Get() : stage->HiveParent.Get();
        if (other)
            other->GetGameObject().SetActive(false);
        if (shown) {
            for (int i = 0; i < shown->ChildCount(); ++i)
                shown->GetChild(i)->GetGameObject().SetActive(false);
            shown->GetGameObject().SetActive(true);
            const int id = CurrentUnlock->Id;
            // The item's id is used as the index of its model, so the children must stand in id
            // order. With 4 models, id 4 is logged and the group stays on with nothing in it,
            // while title and description still appear.
            if (id >= 0 && id < shown->ChildCount())
                shown->GetChild(id)->GetGameObject().SetActive(true);
            else
                Log::Error("UIPanelUnlock: the preview stage has no model " + std::to_string(id));
        }
    }
    if (DescText)
        DescText->SetText(CurrentUnlock->UpperDesc());
}

void UIPanelUnlock::OnUpdate() {
    ShowWhileRewardedReady(ClaimButton);
}

// Started only when there is an offer. The co_await returns control at once, so OnOpen is not held
// up for the delay.
Routine UIPanelUnlock::AnimatePanel() {
    co_await WaitForSeconds(CloseDelay);
    SetButtonShown(CloseButton, true);
}

void UIPanelUnlock::SkipUnlock() {
    Close();
}

void UIPanelUnlock::ClaimUnlock() {
    AdManager* ads = AdManager::Instance();
    if (!ads) {
        Log::Error("UIPanelUnlock.ClaimUnlock: there is no ads controller");
        return;
    }
    // The screen may be gone by the time the reward arrives; the reward is granted only if it
    // is still the one on offer.
    const Ref<UIPanelUnlock> self(this);
    ads->ShowRewardedAd("unlock", [self] {
        if (self)
            self->RV_GiveUnlock();
    });
}

void UIPanelUnlock::RV_GiveUnlock() {
    if (!CurrentUnlock) {
        Log::Error("UIPanelUnlock.RV_GiveUnlock: no item is on offer");
    } else if (UnlockMgr* unlocks = UnlockMgr::Instance()) {
        unlocks->GiveUnlock(*CurrentUnlock);
    }
    // Closes on both branches, so the player is not held on the screen when nothing could be
    // granted.
    Close();
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIPanelUnlock);
