#pragma once
// The unlock offer, opened by the win screen when the unlock bar is full: the item drawn by
// UnlockMgr, shown on the preview stage with its title and description. The item is granted for a
// completed rewarded advertisement (RV_GiveUnlock); after 3 s a close button lets the player
// decline, which grants nothing and leaves the owned and equipped items as they were.
//
// The claim button is offered only with a rewarded advertisement to pay for it. The game has no
// advertisement service to show one yet, so the button stays hidden and declining is the only way
// out.

#include <optional>

#include "game/progression/UnlockSO.h"
#include "game/ui/UIPanel.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Button;
class Text;

namespace VeskStudios {

class UIPanelUnlock : public UIPanel<UIPanelUnlock> {
public:
    Ref<Text> UnlockText;                   // title: "SKIN UNLOCKED" or "HIVE UNLOCKED"
    Ref<Text> DescText;                     // the item's description, upper-cased
    Ref<Button> ClaimButton;                // claim by rewarded advertisement
    Ref<Button> CloseButton;                // decline; hidden for the first 3 s
    std::optional<UnlockSO> CurrentUnlock;  // the item offered; set on opening

    // Seconds after opening before the player may decline.
    static constexpr float CloseDelay = 3.0f;

    void Fields(FieldVisitor& f) override;

    void Init(UIController& uiController) override;

    // Draws the item to offer and shows it.
    void HandleUnlockData();
    // Shows the close button after CloseDelay seconds.
    Routine AnimatePanel();
    // Declines: closes the screen; nothing is granted.
    void SkipUnlock();
    // Asks for the rewarded advertisement "unlock"; RV_GiveUnlock runs only if it is completed.
    void ClaimUnlock();
    // The reward of the rewarded advertisement: the offered item is granted and equipped (saved),
    // then the screen closes.
    void RV_GiveUnlock();

protected:
    void OnOpen() override;
    // The claim is offered exactly while a rewarded advertisement is ready.
    void OnUpdate() override;
};

}  // namespace VeskStudios
