#pragma once
// The key chest, opened by the end state before the win or lose screen when the level brought the
// held keys to three. Opening it uses the three keys up, whatever the player chooses next. The
// claim opens the chest for the rewarded advertisement "keys" and pays twice the level's bonus
// reward with flying coins; the close button, shown after 2 s, leaves (with or without the
// reward) and lets the end state go on.

#include "game/ui/UIPanel.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Button;
class Image;
class Text;

namespace VeskStudios {

class UIPanelCollectKey : public UIPanel<UIPanelCollectKey> {
public:
    Ref<Text> RewardText;     // the currency amount, shown when the chest opens
    Ref<Transform> Glow;      // the light rays behind the chest, turning all the time
    Ref<Button> ClaimButton;  // open the chest (rewarded advertisement)
    Ref<Button> CloseButton;  // leave; reads "CONTINUE" once the chest is open
    Ref<GameObject> Keys;     // the picture of the three keys
    Ref<Text> HeaderText;     // the heading; "CHEST UNLOCKED!" once open
    Ref<Image> RewardImage;   // the currency picture shown after opening
    Ref<Image> ChestImage;    // the chest (the preview stage's key chest) shown before opening

    // Degrees per second of game time the glow turns about its depth axis.
    static constexpr float GlowDegreesPerSecond = 50;
    // Seconds after opening before the player may leave.
    static constexpr float CloseDelay = 2.0f;

    void Fields(FieldVisitor& f) override;

    // Wires the close button to RejectKeys and the claim to AcceptKeys.
    void Init(UIController& uiController) override;
    // The chest's reward: twice the bonus reward.
    static int ChestReward(int bonusReward) { return bonusReward * 2; }
    // The pop-in; the close button comes after CloseDelay.
    Routine AnimatePanel();
    // The claim: asks for the rewarded advertisement "keys" and reports "rv_key" "true".
    void AcceptKeys();
    // The reward: the chest opens and pays, once.
    void OpenChest();
    // The close button: leaves and reports "rv_key" "false".
    void RejectKeys();
    // Releases the waiting end state and closes the screen.
    void HandleClose();

protected:
    // Shows the chest and uses the keys up (saved).
    void OnOpen() override;
    // Turns the glow; offers the claim exactly while a rewarded advertisement is ready.
    void OnUpdate() override;

private:
    int _reward = 0;       // the chest's reward, fixed when the screen opens
    bool _opened = false;  // the chest has been opened and paid
};

}  // namespace VeskStudios
