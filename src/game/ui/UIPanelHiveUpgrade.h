#pragma once
// The overlay of the hive upgrade view: a close button, and a popup text that celebrates each of
// the first five hive upgrades (the ones that bring a follower bee) while the overlay is open.

#include "game/ui/UIPanel.h"
#include "platform/event.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Button;
class Text;

namespace VeskStudios {

class UIPanelHiveUpgrade : public UIPanel<UIPanelHiveUpgrade> {
public:
    // Hive upgrades after which the popup shows: up to this one, not beyond.
    static constexpr int LastPopupUpgrade = 5;
    // How long the popup stays after it has popped in, in seconds of scaled time.
    static constexpr float PopupSeconds = 1.5f;

    Ref<Button> CloseButton;  // leaves the hive upgrade view
    // Inactive at first; its object carries an animator with a state named "Show".
    Ref<Text> PopupText;

    void Fields(FieldVisitor& f) override;

    void Init(UIController& uiController) override;

    // After an upgrade with the overlay open: the popup plays when the hive has at most
    // LastPopupUpgrade levels now.
    void ShowText();
    // Leaves the hive close-up (which reopens the menu), stops listening for upgrades, switches
    // the menu depth of field back on and closes the panel.
    void OnClose();

protected:
    // Listens for upgrades while the overlay is open.
    void OnOpen() override;

private:
    // Pops the text in, holds it and hides it again.
    Routine AnimatePopup();

    SubscriptionId _upgradeSubscription = 0;
    RoutineHandle _popup;
};

}  // namespace VeskStudios
