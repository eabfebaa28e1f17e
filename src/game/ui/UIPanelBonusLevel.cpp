#include "game/ui/UIPanelBonusLevel.h"

#include "game/flow/GameManager.h"
#include "game/level/BonusLevelMgr.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/ui_tweens.h"

namespace VeskStudios {

void UIPanelBonusLevel::Fields(FieldVisitor& f) {
    f("TitleText", TitleText);
    f("ProgressFill", ProgressFill);
}

void UIPanelBonusLevel::OnOpen() {
    UIPanel<UIPanelBonusLevel>::OnOpen();
    // A lookup, not a need: an ordinary scene gets no controller created by this screen.
    BonusLevelMgr* controller = FindObjectOfType<BonusLevelMgr>();
    if (!controller) {
        Log::Error("UIPanelBonusLevel: the scene has no bonus level controller to follow");
    } else if (_followed.Get() != controller) {
        // Once per controller: opening the screen again must not move the bar twice per change.
        _followed = controller;
        controller->OnProgressIncreased.Subscribe(*this, [this] { UpdateProgressFill(); });
    }
    if (ProgressFill)
        ProgressFill->SetFillAmount(controller ? controller->PercentProgress : 0.0f);
    switch (GameManager::BonusType) {
        case GameManager::BonusLevelType::FreeTheBees:
            if (TitleText)
                TitleText->SetText("FREE THE BEES!");
            break;
        case GameManager::BonusLevelType::HotdDogHeaven:
            if (TitleText)
                TitleText->SetText("HOTDOG HEAVEN!");
            break;
    }
}

void UIPanelBonusLevel::UpdateProgressFill() {
    if (!ProgressFill || !_followed)
        return;
    DOFillAmount(*ProgressFill, _followed->PercentProgress, FillSeconds);
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIPanelBonusLevel);
