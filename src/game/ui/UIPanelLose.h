#pragma once
// The screen after the bee died in a regular level. It still pays the reward for the people
// stung before the death, names the reason of the death and restarts the same level; the level
// index does not advance.

#include "game/flow/GameManager.h"
#include "game/ui/UIPanel.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Button;
class CanvasGroup;
class Text;

namespace VeskStudios {

class UIPanelLose : public UIPanel<UIPanelLose> {
public:
    Ref<::CanvasGroup> CanvasGroup;  // fades the whole panel
    Ref<Button> RestartButton;       // reloads the level
    Ref<Button> SkipButton;          // would skip the level; it has no action, so it stays hidden
    Ref<Text> ResultsText;           // headline
    Ref<Text> ReasonText;            // the reason of the death
    Ref<Text> CurrencyRewardText;    // the counting reward "+n"

    void Fields(FieldVisitor& f) override;

    // Takes the panel's canvas group, listens for the death's reason, wires the buttons and makes
    // the panel invisible.
    void Init(UIController& uiController) override;

    // "SMACKDOWN" for a hit, nothing for any other reason.
    void UpdateReason(GameManager::DeathReasons reason);
    // The skip button's action: none.
    void RV_SkipLevel() {}
    // Pays the reward at once, fades in and counts it up with a haptic tick per step.
    Routine AnimatePanel();

protected:
    void OnOpen() override;

private:
    int _earnings = 0;  // the reward, fixed when the routine starts
    int _counter = 0;   // the value shown during the count-up
};

}  // namespace VeskStudios
