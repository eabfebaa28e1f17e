/*
 * Shows the consent texts and passes the answers on to VeskGDPR, which holds the choice. Init
 * attaches the panel as its view; ShowPrompt and ShowPrivacy then fill the texts and open it
 * through Present. Opening, closing and destruction are each reported back.
 */
#include "game/ui/UIPanelGDPR.h"

#include <string>

#include "game/services/VeskGDPR.h"
#include "platform/ui.h"

namespace VeskStudios {

void UIPanelGDPR::Fields(FieldVisitor& f) {
    f("TitleText", TitleText);
    f("BodyText", BodyText);
    f("AcceptButton", AcceptButton);
    f("DeclineButton", DeclineButton);
    f("CloseButton", CloseButton);
}

void UIPanelGDPR::Init(UIController& uiController) {
    UIPanel<UIPanelGDPR>::Init(uiController);
    if (AcceptButton)
        AcceptButton->OnClick().AddListener(*this, [] { VeskGDPR::Accept(); });
    if (DeclineButton)
        DeclineButton->OnClick().AddListener(*this, [] { VeskGDPR::Decline(); });
    if (CloseButton)
        CloseButton->OnClick().AddListener(*this, [this] { ClosePanel(); });
    // Comes last, so the view is attached with its buttons already wired.
    VeskGDPR::AttachView(*this);
}

void UIPanelGDPR::ShowPrompt() {
    if (TitleText)
        TitleText->SetText(PromptTitle);
    if (BodyText)
        BodyText->SetText(PromptBody);
    Present(false);
}

void UIPanelGDPR::ShowPrivacy() {
    std::string body;
    switch (VeskGDPR::StoredChoice()) {
        case VeskGDPR::Choice::Accepted:
            body = "You agreed to personalised ads and analytics.";
            break;
        case VeskGDPR::Choice::Declined:
            body = "You declined personalised ads and analytics.";
            break;
        case VeskGDPR::Choice::None:
            body = "You have not answered yet.";
            break;
    }
    // Follows whichever sentence was chosen, so a stored refusal reads "You declined personalised
    // ads and analytics. Change your answer below or close this screen to keep it."
    body += " Change your answer below or close this screen to keep it.";
    if (TitleText)
        TitleText->SetText(PrivacyTitle);
    if (BodyText)
        BodyText->SetText(body);
    Present(true);
}

void UIPanelGDPR::Present(bool closable) {
    // Set on each opening because one panel serves both uses: the prompt offers no close button,
    // the privacy screen does.
    if (CloseButton)
        CloseButton->GetGameObject().SetActive(closable);
    OpenPanel();
    VeskGDPR::ViewOpened();
}

void UIPanelGDPR::OnDisable() {
    // Reported from here, not from the close button, so that a panel closed by the controller's
    // ReturnToGame is reported too.
    VeskGDPR::ViewClosed();
}

void UIPanelGDPR::OnDestroy() {
    VeskGDPR::DetachView(*this);
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIPanelGDPR);
