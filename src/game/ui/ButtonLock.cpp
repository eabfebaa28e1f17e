/*
 * Switches the button between its locked and unlocked looks, skipping any part that is not
 * assigned. Creation sets the alpha to 0 and SetupButton does not raise it, so the caller must
 * also call SetAlpha to make the button visible.
 */
#include "game/ui/ButtonLock.h"

#include "platform/ui.h"

void ButtonLock::Fields(FieldVisitor& f) {
    f("_canvasGroup", _canvasGroup);
    f("HiveImage", HiveImage);
    f("LockImage", LockImage);
    f("Text", Text);
    f("NotifyButton", NotifyButton);
    f("Button", Button);
}

void ButtonLock::OnCreate() {
    SetAlpha(0);
}

void ButtonLock::SetAlpha(float amount) {
    if (_canvasGroup)
        _canvasGroup->SetAlpha(amount);
}

void ButtonLock::SetupButton(bool locked) {
    if (HiveImage)
        HiveImage->SetEnabled(!locked);
    if (LockImage)
        LockImage->SetEnabled(locked);
    if (Text)
        Text->SetText(locked ? LockedCaption : UnlockedCaption);
}

void ButtonLock::ToggleNotifyButton(bool toggle) {
    if (NotifyButton)
        NotifyButton->SetActive(toggle);
}

REGISTER_COMPONENT(ButtonLock);
