#pragma once
// The consent module's view (VeskGDPR): on a first start where the consent rules apply, the
// prompt asking the player to accept or decline personalised ads and analytics; later, from the
// settings screen, the privacy screen showing the stored choice, where it can be changed or left
// as it is. The prompt has no way out but an answer.

#include "game/ui/UIPanel.h"
#include "platform/fields.h"
#include "platform/object.h"

class Button;
class Text;

namespace VeskStudios {

class UIPanelGDPR : public UIPanel<UIPanelGDPR> {
public:
    Ref<Text> TitleText;
    Ref<Text> BodyText;
    Ref<Button> AcceptButton;
    Ref<Button> DeclineButton;
    Ref<Button> CloseButton;  // the privacy screen's way out, keeping the choice

    static constexpr const char* PromptTitle = "YOUR PRIVACY";
    static constexpr const char* PromptBody =
        "We and our partners use data from this device to show ads that suit you and to see how "
        "the game is played. Do you agree? You can change your answer in Settings at any time.";
    static constexpr const char* PrivacyTitle = "PRIVACY";

    void Fields(FieldVisitor& f) override;

    // Wires the buttons and registers with the consent module.
    void Init(UIController& uiController) override;

    // Opens as the first-start prompt.
    void ShowPrompt();
    // Opens as the privacy screen, naming the stored choice.
    void ShowPrivacy();

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Present(bool closable);
};

}  // namespace VeskStudios
