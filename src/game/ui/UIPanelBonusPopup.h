#pragma once
// The bonus level offer, opened by the win screen's next button after a few fixed wins while a
// rewarded advertisement is ready. It presents the bonus level drawn for the offer ("HOTDOG
// HEAVEN" or "FREE THE BEES") with its reward; the claim plays it for the rewarded advertisement
// "bonus_level" (the game manager loads the bonus scene when the reward is granted), and the close
// button, shown after 2 s, goes on to the next level. An advertisement closed early grants nothing
// and leaves the offer as it was.

#include <string>
#include <vector>

#include "game/ui/UIPanel.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Button;
class CanvasGroup;
class Image;
class Text;

namespace VeskStudios {

class UIPanelBonusPopup : public UIPanel<UIPanelBonusPopup> {
public:
    Ref<Transform> Container;  // the popup body that scales in
    Ref<Button> CloseButton;   // declines the offer; hidden for the first 2 s
    Ref<Button> ClaimButton;   // takes the offer (rewarded advertisement)
    Ref<Text> LevelName;       // the bonus level's name
    Ref<Image> BonusImage;     // the bonus level's picture
    // The pictures by offer: 0 "FREE THE BEES", 1 "HOTDOG HEAVEN".
    std::vector<std::string> BonusSprites;
    Ref<Text> RewardAmount;  // the reward label

    // Seconds after opening before the player may decline.
    static constexpr float CloseDelay = 2.0f;

    void Fields(FieldVisitor& f) override;

    // Wires the close button to OnClose and the claim to the game manager's RV_PlayBonusLevel.
    void Init(UIController& uiController) override;
    // Declines: loads the next level and reports "rv_bonus_level" "false".
    void OnClose();
    // The pop-in; the close button comes after CloseDelay.
    Routine AnimatePopup();

protected:
    // Draws the bonus level for the offer and shows it.
    void OnOpen() override;
    // The claim is offered exactly while a rewarded advertisement is ready.
    void OnUpdate() override;

private:
    Ref<::CanvasGroup> _canvasGroup;  // the panel's own, for its fade
    bool _declined = false;           // OnClose ran: the next level is loading
};

}  // namespace VeskStudios
