#pragma once
// The VIP offer, shown over the menu before a level that hides a VIP (a scene object named "VIP"):
// the VIP's portrait on the preview stage and the extra currency that eliminating it pays. Accept
// plays the level with the VIP for the rewarded advertisement "vip"; decline, offered after
// 2.25 s, plays it without. While the offer is up the menu and the top bar are closed, so the
// level cannot be started from the menu. An advertisement closed early grants nothing and leaves
// the offer on screen.

#include "game/level/Target.h"
#include "game/ui/UIPanel.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Button;
class CanvasGroup;
class Text;

namespace VeskStudios {

class UIPanelVIP : public UIPanel<UIPanelVIP> {
public:
    Ref<Transform> Container;                   // the popup body that scales in
    Ref<Button> AcceptButton;                   // accept (rewarded advertisement)
    Ref<Button> CloseButton;                    // decline; hidden for the first 2.25 s
    Ref<::CanvasGroup> CanvasGroup;             // the panel's own, fetched by Init
    Ref<Text> RewardText;                       // "+n <sprite=0>"
    Target::Types Type = Target::Types::Biker;  // the VIP's character, copied by Setup

    // Seconds after the pop-in before the player may decline.
    static constexpr float CloseDelay = 2.0f;

    void Fields(FieldVisitor& f) override;

    // Wires the decline, then opens the offer at once when the level has a VIP (which the game
    // manager hides).
    void Init(UIController& uiController) override;
    // The extra currency of a won VIP level: the bonus reward × 1.5, rounded half to even.
    static int VIPReward(int bonusReward);
    // The opening: hides the cross promotion, closes the menu and the top bar, pops in.
    Routine AnimatePanel();
    // Shows the VIP's portrait and wires the accept button.
    void Setup();
    // Asks for the rewarded advertisement "vip".
    void Accept();
    // The reward: the VIP joins the level and the offer closes.
    void RV_SetupVIPTarget();
    // Back to the menu after a granted reward.
    void OnCloseAccept();
    // The decline button: starts OnClose.
    void OnCloseDeclined();
    // The declining routine: back to the menu, the VIP leaves the level.
    Routine OnClose();

protected:
    void OnOpen() override;
    // The accept button is offered exactly while a rewarded advertisement is ready.
    void OnUpdate() override;

private:
    // Under the preview stage's portraits, shows only the one of `type` (the last child, which is
    // not a portrait, stays as it is).
    static void ShowPortrait(int type);

    bool _leaving = false;  // accepted or declining: the offer no longer takes input
};

}  // namespace VeskStudios
