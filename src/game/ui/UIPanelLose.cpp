/*
 * Credits the reward of a lost level and then presents it. The death event sets the reason text on
 * its own, whether or not the panel is open yet; OnOpen writes the headline and starts
 * AnimatePanel, which pays, waits, fades the panel in and counts the reward up.
 */
#include "game/ui/UIPanelLose.h"

#include <string>

#include "game/flow/LevelLoader.h"
#include "game/level/EffectMgr.h"
#include "game/save/SaveMgr.h"
#include "platform/haptics.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace VeskStudios {

void UIPanelLose::Fields(FieldVisitor& f) {
    f("CanvasGroup", CanvasGroup);
    f("RestartButton", RestartButton);
    f("SkipButton", SkipButton);
    f("ResultsText", ResultsText);
    f("ReasonText", ReasonText);
    f("CurrencyRewardText", CurrencyRewardText);
}

void UIPanelLose::Init(UIController& uiController) {
    UIPanel<UIPanelLose>::Init(uiController);
    // Replaces any reference set through Fields with the group on the panel's own object. The
    // leading :: is needed because the member of the same name hides the class.
    CanvasGroup = GetComponent<::CanvasGroup>();
    if (GameManager* manager = GameManager::Instance()) {
        manager->OnDeath.Subscribe(
            *this, [this](GameManager::DeathReasons reason) { UpdateReason(reason); });
    }
    if (RestartButton) {
        RestartButton->OnClick().AddListener(*this, [] {
            if (LevelLoader* loader = LevelLoader::Instance())
                loader->ReloadLevel();
        });
    } else {
        Log::Error("UIPanelLose: RestartButton is not set");
    }
    if (SkipButton) {
        // The skip has no action; a button that does nothing is not shown.
        SkipButton->OnClick().AddListener(*this, [this] { RV_SkipLevel(); });
        SkipButton->GetGameObject().SetActive(false);
    }
    if (CanvasGroup) {
        CanvasGroup->SetAlpha(0);
    } else {
        Log::Error("UIPanelLose: the panel has no canvas group to fade");
    }
}

void UIPanelLose::UpdateReason(GameManager::DeathReasons reason) {
    if (ReasonText)
        ReasonText->SetText(reason == GameManager::DeathReasons::Hit ? "SMACKDOWN" : "");
}

void UIPanelLose::OnOpen() {
    UIPanel<UIPanelLose>::OnOpen();
    StartRoutine(AnimatePanel());
    if (ResultsText) {
        // The stored level is 0-based, so level 0 reads "LEVEL 1".
        ResultsText->SetText("LEVEL " + std::to_string(SaveMgr::Record().Level + 1) + "\n FAILED");
    }
}

Routine UIPanelLose::AnimatePanel() {
    GameManager* manager = GameManager::Instance();
    _earnings = manager ? manager->GetCurrencyReward() : 0;
    // Paid before the first wait, so a reload during the animation cannot cost the player the
    // reward.
    if (manager)
        manager->UpdateCurrency(_earnings);
    co_await WaitForSeconds(0.5f);

    if (CanvasGroup)
        DOFade(*CanvasGroup, 1, 0.25f);
    // As long as the fade, so counting starts on a fully visible panel, 0.75 s after opening.
    co_await WaitForSeconds(0.25f);

    // The tween reads its start value from _counter, which may still hold the last total. With a
    // reward of 40 the text runs from +0 to +40 in a quarter of a second.
    _counter = 0;
    Tweens::To([this] { return _counter; },
               [this](int n) {
                   _counter = n;
                   if (CurrencyRewardText)
                       CurrencyRewardText->SetText("+" + std::to_string(n));
                   if (EffectMgr* effects = EffectMgr::Instance())
                       effects->HapticVibrate(HapticType::Selection);
               },
               _earnings, 0.25f)
        .SetTarget(*this);
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIPanelLose);
