/*
 * Presents a bonus level and takes one of two answers. Init wires the buttons once; each opening
 * then draws the level, fills the labels and starts the pop-in, while OnUpdate keeps the claim
 * button in step with the advertisement. Declining sets _declined, which withdraws the claim and
 * makes further close taps do nothing.
 */
#include "game/ui/UIPanelBonusPopup.h"

#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelLoader.h"
#include "game/ui/RewardedButton.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace VeskStudios {

void UIPanelBonusPopup::Fields(FieldVisitor& f) {
    f("Container", Container);
    f("CloseButton", CloseButton);
    f("ClaimButton", ClaimButton);
    f("LevelName", LevelName);
    f("BonusImage", BonusImage);
    f("BonusSprites", BonusSprites);
    f("RewardAmount", RewardAmount);
}

void UIPanelBonusPopup::Init(UIController& uiController) {
    UIPanel<UIPanelBonusPopup>::Init(uiController);
    _canvasGroup = GetComponent<::CanvasGroup>();
    if (!_canvasGroup)
        Log::Error("UIPanelBonusPopup: the panel has no canvas group to fade");
    if (CloseButton)
        CloseButton->OnClick().AddListener(*this, [this] { OnClose(); });
    else
        Log::Error("UIPanelBonusPopup: CloseButton is not set");
    // Looked up once and captured as a Ref, so a tap does nothing if the manager was absent at
    // this point or has been destroyed since.
    const Ref<GameManager> manager(FindObjectOfType<GameManager>());
    if (ClaimButton) {
        ClaimButton->OnClick().AddListener(*this, [manager] {
            if (manager)
                manager->RV_PlayBonusLevel();
        });
    } else {
        Log::Error("UIPanelBonusPopup: ClaimButton is not set");
    }
}

void UIPanelBonusPopup::OnOpen() {
    UIPanel<UIPanelBonusPopup>::OnOpen();
    // The panel object is reused, so an earlier refusal must not hide the claim or block the close
    // button this time.
    _declined = false;
    if (_canvasGroup)
        _canvasGroup->SetAlpha(0);
    // The draw has to come before the switch, which reads the static BonusType; the return value
    // is not used.
    if (GameManager* manager = GameManager::Instance())
        manager->GetBonusLevelType();
    const auto sprite = [this](std::size_t index) -> std::string {
        // Guards a list filled in by scene data: with one picture, index 1 fails 1 < 1 and is
        // logged instead of read past the end.
        if (index < BonusSprites.size())
            return BonusSprites[index];
        Log::Error("UIPanelBonusPopup: BonusSprites holds no picture " + std::to_string(index));
        return {};
    };
    switch (GameManager::BonusType) {
        case GameManager::BonusLevelType::FreeTheBees:
            if (LevelName)
                LevelName->SetText("FREE THE BEES");
            if (BonusImage)
                BonusImage->SetSprite(sprite(0));
            if (RewardAmount)
                RewardAmount->SetText("+130 <sprite=0>");
            break;
        case GameManager::BonusLevelType::HotdDogHeaven:
            if (LevelName)
                LevelName->SetText("HOTDOG HEAVEN");
            if (BonusImage)
                BonusImage->SetSprite(sprite(1));
            if (RewardAmount)
                RewardAmount->SetText("+100 <sprite=0>");
            break;
    }
    // Run by hand so that the claim button is right from the moment of opening, not from the next
    // update.
    OnUpdate();
    StartRoutine(AnimatePopup());
}

Routine UIPanelBonusPopup::AnimatePopup() {
    // Neither tween is awaited, so the 0.05 s fade and the 0.15 s scaling start together and the 2
    // s wait counts from the same moment.
    if (_canvasGroup)
        DOFade(*_canvasGroup, 1, 0.05f);
    if (Container) {
        Container->SetLocalScale(Vector3(0, 0, 0));
        DOScale(*Container, 1.0f, 0.15f);
    }
    SetButtonShown(CloseButton, false);
    co_await WaitForSeconds(CloseDelay);
    SetButtonShown(CloseButton, true);
}

void UIPanelBonusPopup::OnUpdate() {
    ShowWhileRewardedReady(ClaimButton, !_declined);
}

void UIPanelBonusPopup::OnClose() {
    // A second tap would otherwise load a level and report the refusal again.
    if (_declined)
        return;
    _declined = true;
    const GameManager* manager = GameManager::Instance();
    const LevelController* levels = manager ? manager->LevelController.Get() : nullptr;
    if (!levels) {
        Log::Error("UIPanelBonusPopup: no LevelController to name the next level");
    } else if (LevelLoader* loader = LevelLoader::Instance()) {
        loader->LoadLevel(levels->GetNextLevel());
    }
    // Reached even when no level could be loaded, so the popup closes and the refusal is reported
    // either way.
    Close();
    ProductAnalytics::CustomEvent("rv_bonus_level", "false");
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIPanelBonusPopup);
